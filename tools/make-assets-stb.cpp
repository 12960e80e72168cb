// The stb implementations used by the asset generator and its tests. Third-party
// code: built without our warning flags.
//
// PNG files are compressed with zlib at its best level instead of stb's own
// compressor: the editor decodes its filmstrips every time it opens, and the
// smaller stream (with rows left unfiltered, see encodePng) inflates in half
// the time and keeps fewer of the plug-in's pages in memory.
#include <cstdlib>

#include <zlib.h>

static unsigned char* ovfZlibCompress(unsigned char* data, int dataLen, int* outLen, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(dataLen));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(dataLen), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLen = static_cast<int>(size);
    return out;
}

#define STBIW_ZLIB_COMPRESS ovfZlibCompress
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
