/*
 * Gives the drawing code plain value boxes, where clips are narrowed by intersection and then
 * tested with empty before pixels are walked. Operations return new boxes and leave their operands
 * unchanged, and nothing reorders edges, so inverted ones simply count as empty.
 */
#pragma once
// Integer and float boxes: left, top, right, bottom; right and bottom exclusive.
#include <algorithm>

namespace fw {

struct box2i {
    int min_x = 0, min_y = 0, max_x = 0, max_y = 0;

    static constexpr box2i rectangle(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
    constexpr int width() const { return max_x - min_x; }
    constexpr int height() const { return max_y - min_y; }
    constexpr bool empty() const { return max_x <= min_x || max_y <= min_y; }
    constexpr bool contains(int x, int y) const {
        return x >= min_x && x < max_x && y >= min_y && y < max_y;
    }
    constexpr bool contains(const box2i& o) const {
        return o.min_x >= min_x && o.max_x <= max_x && o.min_y >= min_y && o.max_y <= max_y;
    }
    // Boxes that only touch do not intersect: x ranges 0..10 and 10..20 meet in 10..10, which is
    // empty.
    constexpr bool intersects(const box2i& o) const {
        return !intersection(o).empty();
    }
    constexpr box2i intersection(const box2i& o) const {
        box2i r{std::max(min_x, o.min_x), std::max(min_y, o.min_y), std::min(max_x, o.max_x),
                std::min(max_y, o.max_y)};
        // Every empty result becomes the zero box, so disjoint inputs compare equal wherever they
        // lie.
        if (r.empty()) return {};
        return r;
    }
    // Smallest box holding both (an empty box is ignored).
    constexpr box2i expand(const box2i& o) const {
        // Without this, joining the zero box to x range 10..20 would stretch it to 0..20.
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(min_x, o.min_x), std::min(min_y, o.min_y), std::max(max_x, o.max_x),
                std::max(max_y, o.max_y)};
    }
    constexpr box2i translate(int dx, int dy) const {
        return {min_x + dx, min_y + dy, max_x + dx, max_y + dy};
    }
    // A negative m shrinks; width 4 with m = -3 gives 3..1, which empty() still catches.
    constexpr box2i grow(int m) const { return {min_x - m, min_y - m, max_x + m, max_y + m}; }
    constexpr bool operator==(const box2i&) const = default;
};

struct box2f {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    static constexpr box2f rectangle(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
    constexpr float width() const { return max_x - min_x; }
    constexpr float height() const { return max_y - min_y; }
    // Exact float comparison: a box with a NaN edge differs even from itself.
    constexpr bool operator==(const box2f&) const = default;
};

}  // namespace fw
