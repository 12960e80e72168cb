#pragma once
// OffscreenEditor: a plug-in client with its editor, driven without a
// window: sized, ticked, clicked, fed meter data and painted on the calling
// thread. The snapshot tool, the editor's tests and its benchmark use it.
#include "framework/graphics/image.h"
#include "framework/ui/offscreen.h"

namespace ovf {

class OrlanLimiterClient;
class OrlanLimiterGUI;

enum class ClickKind { plain, alt, doubleClick };

class OffscreenEditor {
public:
    // Frames of one feedback call, and the sample rate it reports.
    static constexpr int kFeedFrames = 512;
    static constexpr float kFeedSampleRate = 48000.0f;

    // Creates the client, then its editor the way a host does (which marks
    // the editor available to the meter feedback). The editor keeps its
    // default size until resize().
    OffscreenEditor();
    // Destroys the client, which destroys the editor.
    ~OffscreenEditor();
    OffscreenEditor(const OffscreenEditor&) = delete;
    OffscreenEditor& operator=(const OffscreenEditor&) = delete;

    OrlanLimiterClient& client() { return *client_; }
    OrlanLimiterGUI& gui() { return *gui_; }
    fw::OffscreenHost& host() { return host_; }

    // What the window does when it takes a size: the editor sizes its layers and reflows.
    void resize(int width, int height) { host_.resize(width, height); }
    // A host value for parameter index (Parameter::setFromHost).
    void setFromHost(int index, double normalized);
    // Moves the pointer there, presses and releases the left button
    // (editor pixels), through the framework's mouse dispatch.
    void click(int x, int y, ClickKind kind = ClickKind::plain);
    // One slice of meter data, each value constant, handed over the way the
    // client does at the end of a slice (taking and giving back the editor):
    // the input level to the input bar and read-out, the first output channel
    // to the output bar and read-out, the clipping amount (dB, four values
    // per frame) to the clipping-amount LED.
    void feedInput(float linear);
    void feedOutput(float linear);
    void feedClip(float db);
    // n editor ticks of 1/60 s.
    void tick(int n = 1);
    // One tick of no time: the widgets that follow a parameter on the
    // editor's tick (value labels, curves) take its current value; the
    // meters' holds do not fall.
    void settle() { host_.tick(0.0); }
    // Repaints what is dirty and returns the editor's image.
    fw::ImageRef<fw::RGBA> paint();
    // Repaints the whole editor.
    fw::ImageRef<fw::RGBA> paintAll();
    fw::ImageRef<fw::RGBA> image() const { return host_.image(); }

private:
    template <typename F>
    void feed(F&& send);

    OrlanLimiterClient* client_;
    OrlanLimiterGUI* gui_;
    fw::OffscreenHost host_;
    float slice_[kFeedFrames * 4] = {};
};

// Meters in motion, one frame per call: input, output and clipping amount
// rise and fall together over `period` frames; each frame feeds one slice of
// each, ticks once and repaints.
struct MeterLoop {
    int period = 60;
    int frameIndex = 0;
    void frame(OffscreenEditor& editor);
};

}  // namespace ovf
