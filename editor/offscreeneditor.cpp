/*
 * Runs a real plug-in client and its editor without a window. Construction goes client, editor,
 * host; later calls act either on the client (host values, meter data) or on the host (pointer,
 * ticks, painting). The three feed methods share slice_: each fills it with one constant and lets
 * feed borrow the editor to send it. Feeding paints nothing, so an image needs a paint call
 * afterwards.
 */
#include "editor/offscreeneditor.h"

#include <algorithm>
#include <cmath>

#include "client/editorfeedback.h"
#include "client/main.h"
#include "editor/gui.h"
#include "framework/core/alloc.h"

namespace ovf {

namespace {
OrlanLimiterGUI* editorOf(OrlanLimiterClient& client) {
    auto* gui = dynamic_cast<OrlanLimiterGUI*>(client.createGraphicsFromHost());
    if (!gui) fw::onOutOfMemory();
    return gui;
}
}  // namespace

// Member order matters: each initialiser uses the member declared before it.
OffscreenEditor::OffscreenEditor()
    : client_(fw::createClient<OrlanLimiterClient>()), gui_(editorOf(*client_)), host_(*gui_) {}

OffscreenEditor::~OffscreenEditor() { fw::destroyClient(client_); }

void OffscreenEditor::setFromHost(int index, double normalized) {
    if (fw::Parameter* p = client_->param(index)) p->setFromHost(normalized);
}

void OffscreenEditor::click(int x, int y, ClickKind kind) {
    fw::MouseState m{};
    m.altPressed = kind == ClickKind::alt;
    host_.move(x, y, m);
    // The same m goes to move, press and release, so alt stays held throughout the gesture.
    host_.click(x, y, fw::MouseButton::left, kind == ClickKind::doubleClick, m);
    host_.release(x, y, fw::MouseButton::left, m);
}

// The client's hand-over: take the editor from the audio side's point of
// view, send, give it back; nothing is sent while another thread holds it.
template <typename F>
void OffscreenEditor::feed(F&& send) {
    if (fw::IGraphics* editor = client_->tryAcquireEditor()) {
        if (auto* feedback = dynamic_cast<IMeterFeedback*>(editor)) send(*feedback);
        // Runs even when the cast fails, since an acquired editor must be given back.
        client_->releaseEditor();
    }
}

void OffscreenEditor::feedInput(float linear) {
    std::fill_n(slice_, kFeedFrames, linear);
    feed([&](IMeterFeedback& f) {
        f.sendinputBargraphLinearValueToUI(slice_, kFeedFrames, kFeedSampleRate);
        f.sendAudioInputSignalLevelToUI(slice_, kFeedFrames);
    });
}

void OffscreenEditor::feedOutput(float linear) {
    std::fill_n(slice_, kFeedFrames, linear);
    feed([&](IMeterFeedback& f) {
        f.sendoutputBargraphLinearValueToUI(slice_, kFeedFrames, kFeedSampleRate);
        f.sendAudioOutputSignalLevelToUI(slice_, kFeedFrames);
    });
}

void OffscreenEditor::feedClip(float db) {
    // 512 * 4 = 2048 values, which is all of slice_.
    std::fill_n(slice_, kFeedFrames * 4, db);
    feed([&](IMeterFeedback& f) {
        f.sendoutputClippingAmtLedLinearValueToUI(slice_, kFeedFrames * 4, kFeedSampleRate);
    });
}

void OffscreenEditor::tick(int n) {
    for (int i = 0; i < n; ++i) host_.tick(1.0 / 60.0);
}

fw::ImageRef<fw::RGBA> OffscreenEditor::paint() {
    host_.paint();
    return host_.image();
}

fw::ImageRef<fw::RGBA> OffscreenEditor::paintAll() {
    host_.paintAll();
    return host_.image();
}

void MeterLoop::frame(OffscreenEditor& editor) {
    // With period 60, frame 15 gives turn 0.25 and level 1: input 0.95, output 0.62, clip 8 dB.
    // Frame 45 gives level 0: 0.05, 0.02 and 0 dB. period must not be 0.
    const float turn = static_cast<float>(frameIndex++ % period) / static_cast<float>(period);
    const float level = 0.5f + 0.5f * std::sin(6.2831853f * turn);
    editor.feedInput(0.05f + 0.9f * level);
    editor.feedOutput(0.02f + 0.6f * level);
    editor.feedClip(8.0f * level);
    editor.tick();
    editor.paint();
}

}  // namespace ovf
