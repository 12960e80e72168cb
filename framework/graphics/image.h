#pragma once
// Pixel types and images: ImageRef is a view (no ownership), OwnedImage owns its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/core/alloc.h"
#include "framework/graphics/box.h"

namespace fw {

struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const RGBA&) const = default;
};
struct L8 {
    uint8_t l = 0;
    constexpr bool operator==(const L8&) const = default;
};
struct L16 {
    uint16_t l = 0;
    constexpr bool operator==(const L16&) const = default;
};

template <typename T>
struct ImageRef {
    T* pixels = nullptr;
    int w = 0, h = 0;
    ptrdiff_t pitch = 0;  // in bytes

    T* scanline(int y) const {
        return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pixels) + pitch * y);
    }
    T& at(int x, int y) const { return scanline(y)[x]; }
    box2i box() const { return {0, 0, w, h}; }
    // A view on a sub-rectangle (clipped to the image).
    ImageRef cropImageRef(box2i b) const {
        b = b.intersection(box());
        ImageRef r;
        if (b.empty()) return r;
        r.pixels = scanline(b.min_y) + b.min_x;
        r.w = b.width();
        r.h = b.height();
        r.pitch = pitch;
        return r;
    }
    void fillAll(T v) const {
        for (int y = 0; y < h; ++y) {
            T* s = scanline(y);
            for (int x = 0; x < w; ++x) s[x] = v;
        }
    }
};

// Pixels of kLargeBlockBytes and more live on pages of their own, which go
// back to the system as soon as the image frees them.
template <typename T>
class OwnedImage {
public:
    OwnedImage() = default;
    OwnedImage(int w, int h) { size(w, h); }
    ~OwnedImage() { release(); }
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
    OwnedImage(OwnedImage&& o) noexcept { swap(o); }
    OwnedImage& operator=(OwnedImage&& o) noexcept {
        swap(o);
        return *this;
    }

    // Resizes; the contents become zero. Keeps the allocation when it is large enough.
    void size(int w, int h) {
        if (w < 0) w = 0;
        if (h < 0) h = 0;
        size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        bool zero = n > 0;
        if (n > capacity_) {
            release();
            paged_ = n * sizeof(T) >= kLargeBlockBytes;
            pixels_ = static_cast<T*>(paged_ ? allocPagesOrDie(n * sizeof(T)) : mallocOrDie(n * sizeof(T)));
            capacity_ = n;
            zero = !paged_;  // fresh pages are zero already
        }
        w_ = w;
        h_ = h;
        if (zero) std::memset(static_cast<void*>(pixels_), 0, n * sizeof(T));
    }
    int width() const { return w_; }
    int height() const { return h_; }
    T* scanline(int y) const { return pixels_ + static_cast<size_t>(y) * static_cast<size_t>(w_); }
    T& at(int x, int y) const { return scanline(y)[x]; }
    T* data() const { return pixels_; }
    ImageRef<T> toRef() const {
        return ImageRef<T>{pixels_, w_, h_, static_cast<ptrdiff_t>(w_ * sizeof(T))};
    }
    box2i box() const { return {0, 0, w_, h_}; }

private:
    void swap(OwnedImage& o) noexcept {
        std::swap(pixels_, o.pixels_);
        std::swap(w_, o.w_);
        std::swap(h_, o.h_);
        std::swap(capacity_, o.capacity_);
        std::swap(paged_, o.paged_);
    }
    void release() noexcept {
        if (paged_)
            freePages(pixels_, capacity_ * sizeof(T));
        else
            std::free(pixels_);
        pixels_ = nullptr;
        capacity_ = 0;
        paged_ = false;
    }
    T* pixels_ = nullptr;
    int w_ = 0, h_ = 0;
    size_t capacity_ = 0;
    bool paged_ = false;
};

}  // namespace fw
