#include "editor/flatbackgroundgui.h"

#include <cstring>
#include <utility>

#include "framework/core/alloc.h"
#include "framework/graphics/decode.h"

namespace ovf {

FlatBackgroundGUI::FlatBackgroundGUI(fw::SizeConstraints constraints, Asset picture)
    : GUIGraphics(constraints, flagRaw | flagAnimated) {
    if (picture.empty() || !fw::decodeImage(picture.data, picture.size, decodedBackground_)) fw::onOutOfMemory();
}

FlatBackgroundGUI::FlatBackgroundGUI(fw::SizeConstraints constraints, fw::OwnedImage<fw::RGBA>&& picture)
    : GUIGraphics(constraints, flagRaw | flagAnimated), decodedBackground_(std::move(picture)) {
    if (decodedBackground_.width() <= 0) fw::onOutOfMemory();
}

void FlatBackgroundGUI::prepareCache(int width, int height) {
    if (cachedBackground_.width() == width && cachedBackground_.height() == height) return;
    cachedBackground_.size(width, height);
    if (decodedBackground_.width() == width && decodedBackground_.height() == height) {
        // The picture's own size: the decoded pixels as they are, never a
        // resampling of an earlier copy.
        for (int y = 0; y < height; ++y)
            std::memcpy(cachedBackground_.scanline(y), decodedBackground_.scanline(y),
                        sizeof(fw::RGBA) * static_cast<size_t>(width));
        return;
    }
    // One-shot resamplers, one per band of rows on as many threads as the
    // editor draws with (the background is drawn before anything else, so
    // they would wait otherwise): their scratch (a few rows of the editor's
    // width in floats) is freed as soon as the copy is made.
    fw::resizeImage(decodedBackground_.toRef(), cachedBackground_.toRef(), fw::ResizeMode::linear, drawingThreads(),
                    fw::kMagicKernelMix);
}

// [drawing thread]
void FlatBackgroundGUI::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    const int width = position().width(), height = position().height();
    if (width <= 0 || height <= 0) return;
    prepareCache(width, height);
    const fw::box2i area = cachedBackground_.box().intersection(rawMap.box());
    for (const fw::box2i& dirty : dirtyRects) {
        const fw::box2i r = dirty.intersection(area);
        if (r.empty()) continue;
        const size_t rowBytes = sizeof(fw::RGBA) * static_cast<size_t>(r.width());
        for (int y = r.min_y; y < r.max_y; ++y)
            std::memcpy(rawMap.scanline(y) + r.min_x, cachedBackground_.scanline(y) + r.min_x, rowBytes);
    }
}

}  // namespace ovf
