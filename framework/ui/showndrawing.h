#pragma once
// ShownDrawing: the account an element keeps of what its box shows of it,
// so that it can tell showsCurrentDrawing() (UIElement). For elements asked
// to repaint far more often than their picture changes: the meters, fed
// after every audio block.
//
// The element describes each drawing by a key: everything its pixels depend
// on (levels, text, colour, ...; the box is kept here). It notes every
// drawing with the rectangles it drew; the key on show is known once one
// drawing covered the whole visible box, and stays known while later
// drawings bring the same key and box. A partial drawing with another key
// leaves the box showing parts of two drawings: unknown until the next whole
// one. shows() then compares a key taken now with the one on show.
//
// Key: a copyable value with operator== that is true only for keys whose
// drawings are the same pixels.
//
// Threads: noted on the drawing thread, compared on the painting thread,
// which the framework never runs at once for one element.
#include <span>

#include "framework/graphics/box.h"

namespace fw {

template <typename Key>
class ShownDrawing {
public:
    // [drawing thread] A drawing of key into rects (disjoint, inside box and
    // inside map, the editor layer drawn on).
    void noteDrawing(const Key& key, const box2i& box, const box2i& map, std::span<const box2i> rects) {
        const box2i visible = box.intersection(map);
        long long drawn = 0;
        for (const box2i& r : rects) drawn += area(r.intersection(visible));
        if (drawn == area(visible)) {
            key_ = key;
            box_ = box;
            known_ = true;
        } else if (!shows(key, box)) {
            known_ = false;
        }
    }
    // [painting thread] Whether the box shows the drawing of key at box.
    bool shows(const Key& key, const box2i& box) const { return known_ && box_ == box && key_ == key; }

private:
    static long long area(const box2i& b) { return static_cast<long long>(b.width()) * b.height(); }

    Key key_{};
    box2i box_{};
    bool known_ = false;
};

}  // namespace fw
