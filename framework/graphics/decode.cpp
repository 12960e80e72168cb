#include "framework/graphics/decode.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "framework/core/alloc.h"

namespace fw {
namespace {
// stb_image's blocks. Its large ones (the inflated data, the decoded pixels,
// megabytes for a filmstrip) are freed when the decode ends: on pages of
// their own they go back to the system then, instead of staying in the
// process as free heap. Each block starts with its size.
constexpr size_t kBlockHeader = 16;

void* decoderMalloc(size_t bytes) {
    const size_t total = bytes + kBlockHeader;
    if (total < bytes) return nullptr;
    void* block = total >= kLargeBlockBytes ? allocPages(total) : std::malloc(total);
    if (!block) return nullptr;
    *static_cast<size_t*>(block) = total;
    return static_cast<uint8_t*>(block) + kBlockHeader;
}

void decoderFree(void* p) {
    if (!p) return;
    void* block = static_cast<uint8_t*>(p) - kBlockHeader;
    const size_t total = *static_cast<size_t*>(block);
    if (total >= kLargeBlockBytes)
        freePages(block, total);
    else
        std::free(block);
}

void* decoderRealloc(void* p, size_t bytes) {
    if (!p) return decoderMalloc(bytes);
    void* block = static_cast<uint8_t*>(p) - kBlockHeader;
    const size_t total = *static_cast<size_t*>(block);
    if (total >= kLargeBlockBytes && bytes + kBlockHeader >= kLargeBlockBytes) {
        // Pages to pages: moved by the system, not copied.
        void* grown = reallocPages(block, total, bytes + kBlockHeader);
        if (!grown) return nullptr;
        *static_cast<size_t*>(grown) = bytes + kBlockHeader;
        return static_cast<uint8_t*>(grown) + kBlockHeader;
    }
    void* q = decoderMalloc(bytes);
    if (!q) return nullptr;
    const size_t kept = total - kBlockHeader;
    std::memcpy(q, p, kept < bytes ? kept : bytes);
    decoderFree(p);
    return q;
}
}  // namespace
}  // namespace fw

// stb_image, compiled here with internal linkage, PNG and JPEG only, no file
// access, no global failure strings (decodes may run on several threads).
#define STBI_MALLOC(bytes) fw::decoderMalloc(bytes)
#define STBI_REALLOC(p, bytes) fw::decoderRealloc(p, bytes)
#define STBI_FREE(p) fw::decoderFree(p)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace fw {

static_assert(STBI_MAX_DIMENSIONS == kMaxDecodedDimension);

namespace {
bool acceptable(const uint8_t* data, size_t size) {
    return data && size > 0 && size <= static_cast<size_t>(INT_MAX);
}
}  // namespace

bool imageInfo(const uint8_t* data, size_t size, int& width, int& height) {
    width = height = 0;
    if (!acceptable(data, size)) return false;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || w > kMaxDecodedDimension || h > kMaxDecodedDimension) return false;
    width = w;
    height = h;
    return true;
}

bool decodeImage(const uint8_t* data, size_t size, OwnedImage<RGBA>& out) {
    out.size(0, 0);
    if (!acceptable(data, size)) return false;
    int w = 0, h = 0, comp = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
    if (!pixels) return false;
    if (w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        return false;
    }
    out.size(w, h);
    std::memcpy(static_cast<void*>(out.data()), pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool decodeImages(std::span<DecodeTask> tasks, int maxThreads) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next.fetch_add(1); i < tasks.size(); i = next.fetch_add(1)) {
            DecodeTask& t = tasks[i];
            t.decoded = t.out && decodeImage(t.data, t.size, *t.out);
        }
    };
    const size_t threadsUsed = std::min(tasks.size(), static_cast<size_t>(std::max(maxThreads, 1)));
    std::thread threads[8];
    size_t started = 0;
    for (; started + 1 < threadsUsed && started < std::size(threads); ++started) {
        try {
            threads[started] = std::thread(work);
        } catch (...) {
            break;  // what is left is decoded here
        }
    }
    work();
    for (size_t i = 0; i < started; ++i) threads[i].join();
    bool all = true;
    for (const DecodeTask& t : tasks) all = all && t.decoded;
    return all;
}

}  // namespace fw
