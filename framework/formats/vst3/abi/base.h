#pragma once
// The VST3 ABI as hosts speak it, declared here from the public interface
// documentation: every interface is a pointer to a table of C function
// pointers whose first argument is the object itself. The tables nest: a
// derived interface's table starts with its base's table, so every slot sits
// where the host expects it.
//
// Two platform differences: Windows uses the COM byte order of identifiers
// and COM's result codes; Linux and macOS use the plain big-endian order and
// small result codes.
//
// This file: the basic types, result codes, identifiers, FUnknown,
// IPluginBase and IBStream.
#include <cstdint>
#include <cstring>

namespace fw::vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using FIDString = const char8*;
using CString = const char8*;
using String128 = TChar[128];
// A 16-byte identifier (interface or class), as passed through the ABI.
using TUID = char[16];

#if defined(_WIN32)
inline constexpr bool kComCompatible = true;
enum : tresult {
    kNoInterface = static_cast<tresult>(0x80004002u),
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = static_cast<tresult>(0x80070057u),
    kNotImplemented = static_cast<tresult>(0x80004001u),
    kInternalError = static_cast<tresult>(0x80004005u),
    kNotInitialized = static_cast<tresult>(0x8000FFFFu),
    kOutOfMemory = static_cast<tresult>(0x8007000Eu),
};
#else
inline constexpr bool kComCompatible = false;
enum : tresult {
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};
#endif

// Byte orders of an identifier given as four 32-bit words.
enum class UidOrder {
    // COM (Windows): the first word little-endian, the second as two
    // little-endian halves, high half first, then the last two big-endian.
    com,
    // Everywhere else: all four words big-endian.
    plain,
};
inline constexpr UidOrder kNativeUidOrder = kComCompatible ? UidOrder::com : UidOrder::plain;

struct Uid {
    char bytes[16] = {};

    constexpr bool operator==(const Uid& o) const {
        for (int i = 0; i < 16; ++i)
            if (bytes[i] != o.bytes[i]) return false;
        return true;
    }
    // [any thread] An identifier as a host passes it (16 bytes; null matches nothing).
    bool matches(const char* tuid) const { return tuid && std::memcmp(tuid, bytes, 16) == 0; }
    void copyTo(char* tuid) const { std::memcpy(tuid, bytes, 16); }
};

constexpr Uid makeUid(uint32 w0, uint32 w1, uint32 w2, uint32 w3, UidOrder order = kNativeUidOrder) {
    Uid u;
    auto put = [&u](int at, uint32 w, bool littleEndian) {
        for (int i = 0; i < 4; ++i) {
            const int shift = littleEndian ? 8 * i : 24 - 8 * i;
            u.bytes[at + i] = static_cast<char>(static_cast<uint8>(w >> shift));
        }
    };
    if (order == UidOrder::com) {
        put(0, w0, true);
        // The second word's halves: each little-endian, the high half first.
        u.bytes[4] = static_cast<char>(static_cast<uint8>(w1 >> 16));
        u.bytes[5] = static_cast<char>(static_cast<uint8>(w1 >> 24));
        u.bytes[6] = static_cast<char>(static_cast<uint8>(w1));
        u.bytes[7] = static_cast<char>(static_cast<uint8>(w1 >> 8));
    } else {
        put(0, w0, false);
        put(4, w1, false);
    }
    put(8, w2, false);
    put(12, w3, false);
    return u;
}

// ---------------------------------------------------------------- FUnknown

struct FUnknownVtbl {
    tresult (*queryInterface)(void* self, const TUID iid, void** obj);
    uint32 (*addRef)(void* self);
    uint32 (*release)(void* self);
};

// The object side of an interface: one pointer to its table. The helpers
// call through the table as a host or plug-in would.
template <typename Vtbl>
struct Interface {
    const Vtbl* vtbl;

    tresult queryInterface(const char* iid, void** obj) { return unknown()->queryInterface(this, iid, obj); }
    tresult queryInterface(const Uid& iid, void** obj) { return queryInterface(iid.bytes, obj); }
    uint32 addRef() { return unknown()->addRef(this); }
    uint32 release() { return unknown()->release(this); }

private:
    // Every table starts with FUnknown's three slots.
    const FUnknownVtbl* unknown() const { return reinterpret_cast<const FUnknownVtbl*>(vtbl); }
};

struct FUnknown : Interface<FUnknownVtbl> {
    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

// An interface of the object, through queryInterface; null when it has none.
// The caller owns the reference it gets.
template <typename I, typename From>
I* queryInterfaceOf(From* object) {
    if (!object) return nullptr;
    void* out = nullptr;
    if (object->queryInterface(I::iid, &out) != kResultOk) return nullptr;
    return static_cast<I*>(out);
}

// ------------------------------------------------------------- IPluginBase

struct IPluginBaseVtbl {
    FUnknownVtbl unknown;
    tresult (*initialize)(void* self, FUnknown* context);
    tresult (*terminate)(void* self);
};

struct IPluginBase : Interface<IPluginBaseVtbl> {
    static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    tresult initialize(FUnknown* context) { return vtbl->initialize(this, context); }
    tresult terminate() { return vtbl->terminate(this); }
};

// ---------------------------------------------------------------- IBStream

enum IStreamSeekMode : int32 {
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2,
};

struct IBStreamVtbl {
    FUnknownVtbl unknown;
    tresult (*read)(void* self, void* buffer, int32 numBytes, int32* numBytesRead);
    tresult (*write)(void* self, void* buffer, int32 numBytes, int32* numBytesWritten);
    tresult (*seek)(void* self, int64 pos, int32 mode, int64* result);
    tresult (*tell)(void* self, int64* pos);
};

struct IBStream : Interface<IBStreamVtbl> {
    static constexpr Uid iid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) {
        return vtbl->read(this, buffer, numBytes, numBytesRead);
    }
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) {
        return vtbl->write(this, buffer, numBytes, numBytesWritten);
    }
    tresult seek(int64 pos, int32 mode, int64* result) { return vtbl->seek(this, pos, mode, result); }
    tresult tell(int64* pos) { return vtbl->tell(this, pos); }
};

}  // namespace fw::vst3
