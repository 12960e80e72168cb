#pragma once
// Canvas: anti-aliased vector fills on an RGBA image, in the manner of a 2D
// canvas: a fill colour, a current path of straight segments (curves are
// flattened), non-zero winding, coverage composited source-over (straight
// alpha, the colour's alpha scaling the coverage).
//
// Clipping. setClip restricts the pixels a fill may touch to one box of the
// image, without changing the geometry: a widget sets the canvas up on its
// whole box and clips to each dirty rectangle in turn; the pixels so drawn are
// bit-for-bit those of one unclipped drawing (coverage is computed in exact
// integer arithmetic from the same transformed coordinates whatever the clip).
// Setting the canvas up on a cropped view of the rectangle and translating by
// minus its origin gives the same pixels too: coordinates and translation are
// rounded to fixed point separately, so a whole-pixel translation is exact.
//
// Coordinates: pixel (x, y) covers [x, x+1) x [y, y+1); the pixel centre is
// (x + 0.5, y + 0.5). A rect(0, 0, w, h) covers exactly w x h pixels fully.
//
// Buffers (path, coverage rows) grow on demand and are kept between draws, so
// a canvas reused from draw to draw stops allocating. Not thread-safe: one
// canvas per widget (or per drawing thread).
#include <cstddef>
#include <cstdint>

#include "framework/graphics/box.h"
#include "framework/graphics/image.h"

namespace fw {

class Canvas {
public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Sets the canvas up on an image: clip = the whole image, no translation,
    // fill colour opaque black, empty path.
    void initialize(ImageRef<RGBA> image);

    // Clip box in image pixels (intersected with the image); fills touch only
    // pixels inside it. resetClip: the whole image.
    void setClip(box2i clip);
    void resetClip();
    box2i clip() const { return clip_; }

    // Moves the origin: later coordinates are offset by (dx, dy) (accumulates).
    // Points already in the path keep their position.
    void translate(float dx, float dy);
    void resetTransform();

    void fillStyle(RGBA color) { color_ = color; }
    RGBA fillStyle() const { return color_; }

    // Path building. Every sub-path is implicitly closed when filled.
    void beginPath();
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void quadraticCurveTo(float cx, float cy, float x, float y);
    void bezierCurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void closePath();
    // Adds a closed rectangle sub-path (x, y, width, height); negative sizes allowed.
    void rect(float x, float y, float width, float height);
    // Adds a closed circle sub-path (four cubic quarter arcs).
    void circle(float cx, float cy, float radius);

    // Fills the current path with the fill colour (non-zero winding). The path
    // is kept, as in a 2D canvas; call beginPath before the next shape.
    void fill();

    // Shorthands: a new path holding the shape, then fill().
    void fillRect(float x, float y, float width, float height);
    void fillCircle(float cx, float cy, float radius);

private:
    struct Point {
        float x, y;
    };
    struct FixPoint {  // image pixels in 24.8 fixed point
        int32_t x, y;
    };
    void addPoint(float x, float y);  // user coordinates, made current
    void startSubpath(FixPoint p);
    void flattenCubic(Point p0, Point p1, Point p2, Point p3);
    void rasterize();
    // A path that is one axis-aligned rectangle; false for any other.
    bool isOneRectangle(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    void fillRectangle(int64_t x0, int64_t y0, int64_t x1, int64_t y1);

    ImageRef<RGBA> image_{};
    box2i clip_{};
    float tx_ = 0, ty_ = 0;
    int32_t txFix_ = 0, tyFix_ = 0;
    RGBA color_{0, 0, 0, 255};

    // Path: points converted to fixed point one by one (user coordinates
    // rounded, then the translation rounded, added), so a draw translated by
    // whole pixels gives the same pixels shifted; sub-path start indices.
    FixPoint* pts_ = nullptr;
    size_t npts_ = 0, capPts_ = 0;
    uint32_t* subStarts_ = nullptr;
    size_t nsub_ = 0, capSub_ = 0;
    bool subOpen_ = false;
    Point cur_{0, 0};       // current point, user coordinates
    Point subStart_{0, 0};  // first point of the open sub-path, user coordinates

    // Rasterizer buffers (cover and area cells, one row of cells per scanline).
    int32_t* cells_ = nullptr;
    size_t capCells_ = 0;
};

}  // namespace fw
