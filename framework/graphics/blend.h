#pragma once
// Alpha blending of 8-bit pixels.
//
// blendChannel / blendRGBA: the widgets' stamp blend. Each channel (alpha
// included) becomes floor((source * a + destination * (255 - a)) / 255), with
// a the opacity 0..255 of the source pixel or of the stamp. a = 255 gives the
// source exactly, a = 0 keeps the destination.
//
// blendRowRGBA / stampRowRGBA: blendRGBA over a row of pixels, each with its
// own opacity byte or its own alpha; bit-identical to the per-pixel formula,
// SIMD where the machine has it.
//
// compositeOver: source-over compositing of a straight-alpha colour with an
// effective opacity a (coverage times the colour's alpha) onto a straight-alpha
// destination, as a 2D canvas does. Over an opaque destination its colour
// channels equal blendChannel and the alpha stays 255.
#include <cstdint>

#include "framework/graphics/image.h"

namespace fw {

constexpr uint8_t blendChannel(uint32_t src, uint32_t dst, uint32_t a) {
    return static_cast<uint8_t>((src * a + dst * (255u - a)) / 255u);
}

constexpr RGBA blendRGBA(RGBA src, RGBA dst, uint32_t a) {
    return RGBA{blendChannel(src.r, dst.r, a), blendChannel(src.g, dst.g, a),
                blendChannel(src.b, dst.b, a), blendChannel(src.a, dst.a, a)};
}

// floor(x / 255) for 0 <= x <= 65534, through the identity
// x / 255 == (x + 1 + (x >> 8)) >> 8, which holds on that whole range (and so for
// every weighted sum s * a + d * (255 - a) of two 8-bit channels, at most 65025).
// The form the SIMD blends compute in 16-bit lanes.
constexpr uint32_t div255(uint32_t x) { return (x + 1u + (x >> 8)) >> 8; }

// dst[i] = blendRGBA(src[i], dst[i], opacity[i].l) for i in [0, n). Pixels of
// opacity 0 are left untouched. The rows must not overlap.
void blendRowRGBA(RGBA* dst, const RGBA* src, const L8* opacity, int n);

// dst[i] = blendRGBA(src[i], dst[i], src[i].a) for i in [0, n): the stamp of an
// image by its own alpha. Transparent pixels are left untouched.
void stampRowRGBA(RGBA* dst, const RGBA* src, int n);

// dst[i] = src[i] with alpha 255, for i in [0, n) (rows may not overlap).
void copyRowOpaque(RGBA* dst, const RGBA* src, int n);

// dst[i] = v for i in [0, n).
void fillRowRGBA(RGBA* dst, RGBA v, int n);

// The 16-bit counterpart (depth maps): floor((s * a + d * (65535 - a)) / 65535), a in 0..65535.
constexpr uint16_t blendChannel16(uint32_t src, uint32_t dst, uint32_t a) {
    return static_cast<uint16_t>((uint64_t{src} * a + uint64_t{dst} * (65535u - a)) / 65535u);
}

// Source-over of colour c (its r, g, b; its alpha is already folded into a)
// with effective opacity a (0..255) onto d; straight alpha in and out.
constexpr RGBA compositeOver(RGBA c, RGBA d, uint32_t a) {
    if (a == 0) return d;
    if (a == 255) return RGBA{c.r, c.g, c.b, 255};
    if (d.a == 255) {
        return RGBA{blendChannel(c.r, d.r, a), blendChannel(c.g, d.g, a), blendChannel(c.b, d.b, a), 255};
    }
    // General case: out.a = a + d.a (1 - a); out.rgb = (c a + d d.a (1 - a)) / out.a,
    // in units of 1/255 and 1/65025, rounded to nearest.
    const uint32_t da = uint32_t{d.a} * (255u - a);  // /65025
    const uint32_t oa = a * 255u + da;                // /65025, > 0 since a > 0
    auto ch = [&](uint32_t cs, uint32_t ds) {
        return static_cast<uint8_t>((cs * a * 255u + ds * da + oa / 2) / oa);
    };
    return RGBA{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<uint8_t>((oa + 127u) / 255u)};
}

}  // namespace fw
