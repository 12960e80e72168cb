#pragma once
// UIBufferedElementRaw: an element that paints into buffers of its own size,
// a colour buffer (RGBA) and an opacity buffer (one byte per pixel), and lets
// the framework composite them onto the raw layer: in every dirty rectangle
// each colour pixel covers what lies below in proportion to its opacity byte
// (255 opaque, 0 transparent), each channel becoming
// floor((colour * o + below * (255 - o)) / 255).
//
// The buffers are refilled (cleared to opaque black and opacity 0, then
// onDrawBufferedRaw) at the next drawing after the element was marked dirty
// or its size changed; a repaint caused by something else only composites.
#include <cstdint>
#include <span>

#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace fw {

class UIBufferedElementRaw : public UIElement {
public:
    // flagRaw is always added to flags.
    UIBufferedElementRaw(UIContext& context, unsigned flags);

    // [drawing thread] Fill the buffers; both have the element's size, origin
    // at its top-left corner.
    virtual void onDrawBufferedRaw(ImageRef<RGBA> diffuseMap, ImageRef<L8> opacityMap) = 0;

    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) final;

    // [UI / window event thread, which the window serialises with drawing]
    // Frees both buffers (an element hidden for good needs them no more); a
    // later drawing fills new ones.
    void releaseBuffers();

private:
    OwnedImage<RGBA> diffuse_;
    OwnedImage<L8> opacity_;
    uint32_t filledGeneration_ = 0;
    bool filled_ = false;
};

}  // namespace fw
