#pragma once
// The manifest writer the LV2 library exports for the bundle tooling (hosts
// never call it). It writes the Turtle text into outputBuffer when the whole
// text fits and returns the text's length in bytes either way; no zero byte
// is added. binaryFileName (binaryFileNameLength bytes, not zero-terminated)
// is the library's file name inside the bundle.
extern "C" {
int GenerateManifestFromClient(char* outputBuffer, int outputBufferLength, const char* binaryFileName,
                               int binaryFileNameLength);
using GenerateManifestFromClientFunction = int (*)(char*, int, const char*, int);
}
