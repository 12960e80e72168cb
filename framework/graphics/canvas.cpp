#include "framework/graphics/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/graphics/blend.h"
#include "framework/graphics/growbuffer.h"

namespace fw {

namespace {

// Coverage is computed in 24.8 fixed point: a pixel holds 256 x 256 sub-units.
// Each scanline keeps, per pixel column, the signed vertical extent of the
// edges crossing it ("cover", in 1/256 pixel) and twice the signed area they
// leave to their left ("area"); a pixel's coverage is then
// |(sum of the covers up to and including it) * 512 - its area| / 2^17.
// Integer sums do not depend on their order, so a clipped fill, which adds the
// cover of everything left of the clip into one carry column, gives exactly
// the coverage of an unclipped fill.
constexpr int kShift = 8;
constexpr int64_t kOne = 1 << kShift;
constexpr int64_t kFull = int64_t{1} << (2 * kShift + 1);  // 2^17: a fully covered pixel
// Fixed-point coordinates are clamped to +-2^29 (2^21 pixels, far outside any
// image), so that differences fit 31 bits and their products 62.
constexpr int64_t kMaxFix = int64_t{1} << 29;

constexpr float kCircleK = 0.55228474983f;  // 4/3 (sqrt 2 - 1): cubic quarter arc

// compositeOver, its common case inline: over an opaque destination the
// colour channels are blendChannel's and the alpha stays 255.
inline RGBA over(RGBA c, RGBA d, uint32_t a) {
    if (d.a == 255 && a != 0 && a != 255)
        return RGBA{blendChannel(c.r, d.r, a), blendChannel(c.g, d.g, a), blendChannel(c.b, d.b, a), 255};
    return compositeOver(c, d, a);
}

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

int32_t toFixed(float v) {
    constexpr float lim = static_cast<float>(kMaxFix >> kShift);
    v = std::clamp(v, -lim, lim);
    return static_cast<int32_t>(std::nearbyint(v * static_cast<float>(kOne)));
}

int32_t addFixed(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, -kMaxFix, kMaxFix));
}

// One fill's cell grid: rows [ry0, ry1) and columns [cx0, cx1) of the image,
// plus one carry column per row in front (index 0) for everything left of cx0.
struct CellGrid {
    int32_t* cells;  // (cover, area) pairs
    int ry0, ry1, cx0, cx1;
    int stride;  // pairs per row = cx1 - cx0 + 1

    void add(int row, int64_t col, int64_t cover, int64_t area) const {
        int32_t* c = cells + (static_cast<size_t>(row - ry0) * stride + static_cast<size_t>(col - cx0 + 1)) * 2;
        c[0] += static_cast<int32_t>(cover);
        c[1] += static_cast<int32_t>(area);
    }
    void carry(int row, int64_t cover) const {
        cells[static_cast<size_t>(row - ry0) * stride * 2] += static_cast<int32_t>(cover);
    }

    // The part of an edge inside one scanline: from (x1, fy1) to (x2, fy2),
    // x in fixed point, fy the height within the row (0..256).
    void hline(int row, int64_t x1, int64_t fy1, int64_t x2, int64_t fy2) const {
        const int64_t d = fy2 - fy1;
        if (d == 0) return;
        const int64_t ex1 = x1 >> kShift, ex2 = x2 >> kShift;
        if (ex1 == ex2) {
            if (ex1 < cx0) {
                carry(row, d);
            } else if (ex1 < cx1) {
                const int64_t base = ex1 << kShift;
                add(row, ex1, d, (x1 - base + x2 - base) * d);
            }
            return;
        }
        const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
        // Height at the vertical line x = X, exact rational floor: the same
        // value whatever the clip.
        auto yAt = [&](int64_t X) {
            const int64_t dist = X > x1 ? X - x1 : x1 - X;
            return fy1 + floorDiv(dist * d, adx);
        };
        int64_t xPrev = x1, yPrev = fy1;
        if (x2 > x1) {
            int64_t e = ex1;
            if (e < cx0) {
                if (ex2 < cx0) {
                    carry(row, d);
                    return;
                }
                const int64_t X = int64_t{cx0} << kShift;
                const int64_t yB = yAt(X);
                carry(row, yB - fy1);
                xPrev = X;
                yPrev = yB;
                e = cx0;
            }
            for (; e <= ex2 && e < cx1; ++e) {
                int64_t xNext = x2, yNext = fy2;
                if (e != ex2) {
                    xNext = (e + 1) << kShift;
                    yNext = yAt(xNext);
                }
                const int64_t dd = yNext - yPrev;
                const int64_t base = e << kShift;
                add(row, e, dd, (xPrev - base + xNext - base) * dd);
                xPrev = xNext;
                yPrev = yNext;
            }
        } else {
            int64_t e = ex1;
            if (e >= cx1) {
                if (ex2 >= cx1) return;
                const int64_t X = int64_t{cx1} << kShift;
                xPrev = X;
                yPrev = yAt(X);
                e = cx1 - 1;
            }
            for (; e >= ex2; --e) {
                if (e < cx0) {
                    carry(row, fy2 - yPrev);
                    return;
                }
                int64_t xNext = x2, yNext = fy2;
                if (e != ex2) {
                    xNext = e << kShift;
                    yNext = yAt(xNext);
                }
                const int64_t dd = yNext - yPrev;
                const int64_t base = e << kShift;
                add(row, e, dd, (xPrev - base + xNext - base) * dd);
                xPrev = xNext;
                yPrev = yNext;
            }
        }
    }

    // An edge in fixed point, cut into scanlines (only the grid's rows).
    void line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
        if (y1 == y2) return;
        const int64_t ylo = std::min(y1, y2), yhi = std::max(y1, y2);
        const int64_t first = std::max<int64_t>(ylo >> kShift, ry0);
        const int64_t last = std::min<int64_t>((yhi - 1) >> kShift, ry1 - 1);
        const int64_t dx = x2 - x1, dy = y2 - y1;
        auto xAt = [&](int64_t Y) {
            if (Y == y1) return x1;
            if (Y == y2) return x2;
            int64_t num = (Y - y1) * dx, den = dy;
            if (den < 0) {
                num = -num;
                den = -den;
            }
            return x1 + floorDiv(num, den);
        };
        for (int64_t row = first; row <= last; ++row) {
            const int64_t top = row << kShift;
            const int64_t ya = std::max(ylo, top), yb = std::min(yhi, top + kOne);
            if (ya == yb) continue;
            if (dy > 0)
                hline(static_cast<int>(row), xAt(ya), ya - top, xAt(yb), yb - top);
            else
                hline(static_cast<int>(row), xAt(yb), yb - top, xAt(ya), ya - top);
        }
    }
};

}  // namespace

Canvas::~Canvas() {
    std::free(pts_);
    std::free(subStarts_);
    std::free(cells_);
}

void Canvas::initialize(ImageRef<RGBA> image) {
    image_ = image;
    clip_ = image.box();
    resetTransform();
    color_ = RGBA{0, 0, 0, 255};
    beginPath();
}

void Canvas::setClip(box2i clip) { clip_ = clip.intersection(image_.box()); }
void Canvas::resetClip() { clip_ = image_.box(); }

void Canvas::translate(float dx, float dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    tx_ += dx;
    ty_ += dy;
    txFix_ = toFixed(tx_);
    tyFix_ = toFixed(ty_);
    // The current point stays where it is on the image.
    cur_ = Point{cur_.x - dx, cur_.y - dy};
    subStart_ = Point{subStart_.x - dx, subStart_.y - dy};
}

void Canvas::resetTransform() {
    translate(-tx_, -ty_);
    tx_ = ty_ = 0;
    txFix_ = tyFix_ = 0;
}

void Canvas::beginPath() {
    npts_ = 0;
    nsub_ = 0;
    subOpen_ = false;
}

void Canvas::addPoint(float x, float y) {
    growBuffer(pts_, capPts_, npts_ + 1);
    pts_[npts_++] = FixPoint{addFixed(toFixed(x), txFix_), addFixed(toFixed(y), tyFix_)};
    cur_ = Point{x, y};
}

void Canvas::startSubpath(FixPoint p) {
    growBuffer(subStarts_, capSub_, nsub_ + 1);
    subStarts_[nsub_++] = static_cast<uint32_t>(npts_);
    growBuffer(pts_, capPts_, npts_ + 1);
    pts_[npts_++] = p;
    subOpen_ = true;
}

void Canvas::moveTo(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    startSubpath(FixPoint{addFixed(toFixed(x), txFix_), addFixed(toFixed(y), tyFix_)});
    cur_ = subStart_ = Point{x, y};
}

void Canvas::lineTo(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!subOpen_) {
        moveTo(x, y);
        return;
    }
    addPoint(x, y);
}

void Canvas::quadraticCurveTo(float cx, float cy, float x, float y) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(x) || !std::isfinite(y)) return;
    if (!subOpen_) moveTo(cx, cy);
    const Point p0 = cur_, q1{cx, cy}, p3{x, y};
    // The same curve as a cubic.
    const Point c1{p0.x + (q1.x - p0.x) * (2.0f / 3.0f), p0.y + (q1.y - p0.y) * (2.0f / 3.0f)};
    const Point c2{p3.x + (q1.x - p3.x) * (2.0f / 3.0f), p3.y + (q1.y - p3.y) * (2.0f / 3.0f)};
    flattenCubic(p0, c1, c2, p3);
}

void Canvas::bezierCurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    for (float v : {c1x, c1y, c2x, c2y, x, y})
        if (!std::isfinite(v)) return;
    if (!subOpen_) moveTo(c1x, c1y);
    flattenCubic(cur_, Point{c1x, c1y}, Point{c2x, c2y}, Point{x, y});
}

void Canvas::flattenCubic(Point p0, Point p1, Point p2, Point p3) {
    // Segment count from the second differences: deviation from the curve
    // below ~1/40 pixel (a disc of radius 3 becomes a 32-gon).
    const float ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
    const float ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
    const float dd = std::sqrt(ddx * ddx + ddy * ddy);
    int n = std::isfinite(dd) ? static_cast<int>(std::ceil(std::sqrt(dd * 0.75f * 40.0f))) : 1;
    n = std::clamp(n, 1, 256);
    for (int i = 1; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
        const float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        addPoint(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y);
    }
    addPoint(p3.x, p3.y);
}

void Canvas::closePath() {
    if (!subOpen_) return;
    // Fills close every sub-path anyway; a following lineTo starts from the
    // sub-path's first point, as in a 2D canvas.
    startSubpath(pts_[subStarts_[nsub_ - 1]]);
    cur_ = subStart_;
}

void Canvas::rect(float x, float y, float width, float height) {
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    closePath();
}

void Canvas::circle(float cx, float cy, float r) {
    const float k = r * kCircleK;
    moveTo(cx + r, cy);
    bezierCurveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    bezierCurveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    bezierCurveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    bezierCurveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    closePath();
}

void Canvas::fillRect(float x, float y, float width, float height) {
    beginPath();
    rect(x, y, width, height);
    fill();
}

void Canvas::fillCircle(float cx, float cy, float radius) {
    beginPath();
    circle(cx, cy, radius);
    fill();
}

void Canvas::fill() {
    if (npts_ < 3 || clip_.empty() || color_.a == 0) return;
    int64_t x0, y0, x1, y1;
    if (isOneRectangle(x0, y0, x1, y1))
        fillRectangle(x0, y0, x1, y1);
    else
        rasterize();
}

// One sub-path of four corners with every edge horizontal or vertical; the
// further sub-paths (the one point a closePath starts) add no edge.
bool Canvas::isOneRectangle(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const {
    if (nsub_ < 1 || subStarts_[0] != 0) return false;
    const size_t end = nsub_ > 1 ? subStarts_[1] : npts_;
    if (end != 4) return false;
    for (size_t s = 1; s < nsub_; ++s) {
        const size_t b = subStarts_[s], e = s + 1 < nsub_ ? subStarts_[s + 1] : npts_;
        if (e - b >= 2) return false;
    }
    const FixPoint* p = pts_;
    const bool across = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    const bool along = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!across && !along) return false;
    x0 = std::min(p[0].x, p[2].x);
    x1 = std::max(p[0].x, p[2].x);
    y0 = std::min(p[0].y, p[2].y);
    y1 = std::max(p[0].y, p[2].y);
    return true;
}

// The rasterizer's result for such a path, without its cell grid: only the
// two vertical edges count, and a pixel's accumulated value comes out as
// twice its covered width times its covered height (in 1/256 pixel), so
// the pixels are the same as rasterize() gives, bit for bit.
void Canvas::fillRectangle(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (x0 == x1 || y0 == y1) return;
    const int ry0 = static_cast<int>(std::max<int64_t>(clip_.min_y, y0 >> kShift));
    const int ry1 = static_cast<int>(std::min<int64_t>(clip_.max_y, ((y1 - 1) >> kShift) + 1));
    const int cx0 = static_cast<int>(std::max<int64_t>(clip_.min_x, x0 >> kShift));
    const int cx1 = static_cast<int>(std::min<int64_t>(clip_.max_x, ((x1 - 1) >> kShift) + 1));
    const RGBA c = color_;
    auto overlap = [](int64_t lo, int64_t hi, int64_t cell) {
        const int64_t a = std::max(lo, cell << kShift), b = std::min(hi, (cell + 1) << kShift);
        return b > a ? b - a : 0;
    };
    auto opacity = [&](int64_t ox, int64_t oy) {
        return static_cast<uint32_t>((2 * ox * oy * c.a + kFull / 2) >> (2 * kShift + 1));
    };
    // Only the columns of the two edges are partly covered; those between
    // them are covered across their whole width.
    const int64_t left = x0 >> kShift, right = (x1 - 1) >> kShift;
    const int64_t leftCover = overlap(x0, x1, left), rightCover = overlap(x0, x1, right);
    const int inner0 = static_cast<int>(std::max<int64_t>(cx0, left + 1));
    const int inner1 = static_cast<int>(std::min<int64_t>(cx1, right));
    for (int y = ry0; y < ry1; ++y) {
        const int64_t oy = overlap(y0, y1, y);
        if (oy == 0) continue;
        RGBA* dst = image_.scanline(y);
        auto edge = [&](int64_t column, int64_t ox) {
            if (column < cx0 || column >= cx1) return;
            const uint32_t a = opacity(ox, oy);
            if (a) dst[column] = over(c, dst[column], a);
        };
        edge(left, leftCover);
        if (right != left) edge(right, rightCover);
        if (inner1 <= inner0) continue;
        const uint32_t a = opacity(kOne, oy);
        if (a == 255) {
            fillRowRGBA(dst + inner0, RGBA{c.r, c.g, c.b, 255}, inner1 - inner0);
        } else if (a != 0) {
            for (int x = inner0; x < inner1; ++x) dst[x] = over(c, dst[x], a);
        }
    }
}

void Canvas::rasterize() {
    // Bounds of the path in fixed point, then the grid: path box within the clip.
    int64_t minx = INT64_MAX, miny = INT64_MAX, maxx = INT64_MIN, maxy = INT64_MIN;
    for (size_t i = 0; i < npts_; ++i) {
        const int64_t x = pts_[i].x, y = pts_[i].y;
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
    CellGrid g{};
    g.ry0 = static_cast<int>(std::max<int64_t>(clip_.min_y, miny >> kShift));
    g.ry1 = static_cast<int>(std::min<int64_t>(clip_.max_y, ((maxy - 1) >> kShift) + 1));
    g.cx0 = static_cast<int>(std::max<int64_t>(clip_.min_x, minx >> kShift));
    g.cx1 = static_cast<int>(std::min<int64_t>(clip_.max_x, (maxx >> kShift) + 1));
    if (g.ry1 <= g.ry0 || g.cx1 <= g.cx0) return;
    g.stride = g.cx1 - g.cx0 + 1;
    const size_t n = static_cast<size_t>(g.ry1 - g.ry0) * static_cast<size_t>(g.stride) * 2;
    growBuffer(cells_, capCells_, n);
    std::memset(cells_, 0, n * sizeof(int32_t));
    g.cells = cells_;

    // Every sub-path, closed.
    for (size_t s = 0; s < nsub_; ++s) {
        const size_t b = subStarts_[s];
        const size_t e = s + 1 < nsub_ ? subStarts_[s + 1] : npts_;
        if (e - b < 2) continue;
        int64_t px = pts_[e - 1].x, py = pts_[e - 1].y;
        for (size_t i = b; i < e; ++i) {
            const int64_t x = pts_[i].x, y = pts_[i].y;
            g.line(px, py, x, y);
            px = x;
            py = y;
        }
    }

    // Sweep: non-zero winding, coverage times the colour's alpha, source-over.
    const RGBA c = color_;
    for (int y = g.ry0; y < g.ry1; ++y) {
        const int32_t* row = cells_ + static_cast<size_t>(y - g.ry0) * g.stride * 2;
        RGBA* dst = image_.scanline(y);
        int64_t run = row[0];
        for (int x = g.cx0; x < g.cx1; ++x) {
            const int32_t* cell = row + static_cast<size_t>(x - g.cx0 + 1) * 2;
            run += cell[0];
            int64_t acc = run * (kOne * 2) - cell[1];
            if (acc < 0) acc = -acc;
            if (acc == 0) continue;
            if (acc > kFull) acc = kFull;
            const uint32_t a = static_cast<uint32_t>((acc * c.a + kFull / 2) >> (2 * kShift + 1));
            dst[x] = over(c, dst[x], a);
        }
    }
}

}  // namespace fw
