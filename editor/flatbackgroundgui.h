#pragma once
// FlatBackgroundGUI: an editor root that draws one embedded picture behind
// all its widgets. The picture is decoded once; a copy at the editor's
// current size is made at the first drawing after every size change (an
// exact copy at the picture's own size, a resampled one otherwise), and
// every dirty rectangle of the editor is filled from that copy.
//
// Threads: construction and destruction run on the editor's threads before
// the first and after the last drawing; onDrawRaw runs on a drawing thread,
// serialised with resizing by the window, and is the only user of the
// cached copy.
#include <span>

#include "assets/assets.h"
#include "framework/graphics/image.h"
#include "framework/graphics/resize.h"
#include "framework/ui/guigraphics.h"

namespace ovf {

class FlatBackgroundGUI : public fw::GUIGraphics {
public:
    // picture: JPEG or PNG bytes (an embedded asset), decoded here. A picture
    // that does not decode ends the process like an allocation failure.
    FlatBackgroundGUI(fw::SizeConstraints constraints, Asset picture);
    // picture: decoded already (with other images, side by side); an empty
    // one ends the process likewise.
    FlatBackgroundGUI(fw::SizeConstraints constraints, fw::OwnedImage<fw::RGBA>&& picture);

    // Lays out nothing: a derived editor places its widgets.
    void reflow() override {}

    // [drawing thread] Copies the picture at the editor's size into every rectangle.
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;
    // Every pixel of every rectangle is replaced by the picture's.
    bool drawsOpaque() const override { return true; }

    // The picture as decoded, and as last prepared for the editor's size
    // (0 x 0 before the first drawing).
    const fw::OwnedImage<fw::RGBA>& decodedBackground() const { return decodedBackground_; }
    const fw::OwnedImage<fw::RGBA>& cachedBackground() const { return cachedBackground_; }

private:
    void prepareCache(int width, int height);

    fw::OwnedImage<fw::RGBA> decodedBackground_;
    fw::OwnedImage<fw::RGBA> cachedBackground_;
};

}  // namespace ovf
