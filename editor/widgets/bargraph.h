#pragma once
// UIBargraph: a two-channel graph of LED-like bars on the PBR layer: two
// columns of N bars (one per bar colour, the top bar first), each channel lit
// from the bottom up to its normalized value with a soft edge one bar high.
// Lit bars are drawn at about 81 % of their colour with diffuse alpha 160,
// unlit ones at half brightness with alpha 0; every bar raises the depth map
// to 16000 and takes the material (0, 128, 255, 255).
//
// Values: setValues maps each channel's level from minValue..maxValue to
// 0..1 (clamped; a quotient that is not a number stays so, and draws the
// channel unlit). It may be called from any thread, the audio thread
// included: the two values sit behind a spin lock held only for the stores
// and for each read, and the widget then marks its box dirty. Before the
// first setValues the values are not numbers (all bars unlit).
//
// Drawing: onDraw draws the bars into the PBR maps, clipped to the dirty
// rectangles; the framework's PBR pass calls it. A single bar (N = 1) is lit
// as the bottom bar is: its brightness follows the value over the whole range.
#include <atomic>
#include <span>
#include <vector>

#include "framework/core/sync.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace ovf {

class UIBargraph : public fw::UIElement {
public:
    // barColors: one per bar, top first (copied); N = their count.
    UIBargraph(fw::UIContext& context, std::span<const fw::RGBA> barColors, float minValue, float maxValue);

    // [any thread] Channels 0 and 1 from the first two levels (fewer: those
    // given); marks the widget dirty.
    void setValues(std::span<const float> levels);
    // [any thread] The normalized value of channel k (0 or 1).
    float getValue(int k) const;

    // [drawing thread] The bars into the maps (editor-sized), inside the rectangles.
    void onDraw(fw::ImageRef<fw::RGBA> diffuse, fw::ImageRef<fw::L16> depth, fw::ImageRef<fw::RGBA> material,
                std::span<const fw::box2i> dirtyRects);
    void onDrawPBR(fw::ImageRef<fw::RGBA> diffuse, fw::ImageRef<fw::L16> depth, fw::ImageRef<fw::RGBA> material,
                   std::span<const fw::box2i> dirtyRects) override;

    // The diffuse alpha of bar i of N at value v (0 lit .. 160): the lighting rule.
    static int barAlpha(int i, int n, float v);

private:
    std::vector<fw::RGBA> barColors_;
    mutable fw::SpinLock valuesLock_;
    float values_[2];
    float minValue_, maxValue_;
};

}  // namespace ovf
