// [build tooling, one thread] The manifest of OrlanLimiterClient.
#include "bindings/lv2/lv2manifestexport.h"

#include <span>

#include "client/main.h"
#include "framework/formats/lv2/lv2manifest.h"

extern "C" __attribute__((visibility("default"))) int GenerateManifestFromClient(char* outputBuffer,
                                                                                 int outputBufferLength,
                                                                                 const char* binaryFileName,
                                                                                 int binaryFileNameLength) {
    // A null buffer or a negative length is an empty buffer.
    std::span<char> output;
    if (outputBuffer && outputBufferLength > 0) output = {outputBuffer, static_cast<size_t>(outputBufferLength)};
    std::span<const char> name;
    if (binaryFileName && binaryFileNameLength > 0) name = {binaryFileName, static_cast<size_t>(binaryFileNameLength)};
    return fw::lv2::GenerateManifestFromClient_templated<ovf::OrlanLimiterClient>(output, name);
}
