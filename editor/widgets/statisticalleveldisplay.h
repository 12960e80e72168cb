#pragma once
// UIStatisticalLevelDisplay: what the statistical level displays share
// (UILevelDisplay, UIRMSLevelDisplay, UILevelLabelDisplay): a level shown as
// two vertical bars computed from the last 256 decibel values the audio side
// sent: a solid bar up to the window's mean and a translucent one up to the
// mean plus one standard deviation, so the band above the solid bar shows how
// much the level fluctuates. Both bars stand on the bottom margin; 0 dB
// reaches the top margin, -119 dB and below give an empty bar, levels above
// 0 dB are drawn as 0 dB. margin = 10 * H / 130.
//
// Hand-over, audio thread -> editor: decibel values go into a TimedFIFO (both
// sides only try its lock; a block that finds it busy is dropped). Each tick
// copies the 256 oldest values into the window and lets the FIFO slide on by
// the time elapsed, keeping all but one of them, so in steady state the
// window holds about the 256 most recent values; a tick that copied something
// asks for a raw repaint. The window is written by the tick and read by the
// drawing, which the framework serialises.
//
// The statistics leave out entries that are not numbers (the window before
// the first data, logarithms of negative or NaN inputs) and take -inf (a
// silent sample) and +inf as the decibels of the smallest and the largest
// normal float; with no number at all in the window no bar is drawn. So the
// displays never draw from a NaN.
//
// On the PBR layer the displays press their box down to the depth 15000.
#include <span>

#include "framework/core/timedfifo.h"
#include "framework/graphics/canvas.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

class UIStatisticalLevelDisplay : public fw::UIElement {
public:
    static constexpr int kWindowSize = 256;
    // What a display fills, in this order: an optional background of the
    // whole box, the mean bar, the deviation bar.
    struct Colors {
        bool hasBackground;
        fw::RGBA background;
        fw::RGBA mean;
        fw::RGBA deviation;
    };
    // The window's levels as drawn (dB, at most 0).
    struct Levels {
        bool any;      // false: the window holds no number; nothing is drawn
        float mean;    // min(0, mean)
        float high;    // min(0, mean + standard deviation)
    };

    // ---- [editor's threads] ----
    float margin() const { return margin_; }
    float scale() const { return scale_; }
    Levels levels() const;
    // The top of a bar at level L (widget pixels).
    float barTop(float level) const;
    // [editor's tick / tests] The window, oldest first.
    std::span<const float, kWindowSize> window() const { return window_; }

    // scale := H / 130; margin := 10 * scale.
    void reflow() override;
    // [editor's tick] Reads the FIFO into the window.
    void onAnimate(double dt, double time) override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;
    void onDrawPBR(fw::ImageRef<fw::RGBA> diffuse, fw::ImageRef<fw::L16> depth, fw::ImageRef<fw::RGBA> material,
                   std::span<const fw::box2i> dirtyRects) override;

protected:
    // A raw, PBR and animated element. The FIFO holds fifoCapacity values and
    // keeps one of every `subsampling` values pushed. The window starts unset
    // (not numbers).
    UIStatisticalLevelDisplay(fw::UIContext& context, int fifoCapacity, int subsampling, const Colors& colors);

    // [audio thread] The FIFO the feed pushes decibel values into.
    fw::TimedFIFO<float>& fifo() { return fifo_; }

private:
    float margin_ = 0;
    float scale_ = 0;
    fw::Canvas canvas_;
    fw::TimedFIFO<float> fifo_;
    float window_[kWindowSize];
    Colors colors_;
};

}  // namespace ovf
