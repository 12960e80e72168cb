#pragma once
// The VST3 ABI: the connection point through which a host may link a
// component with its controller. The messages themselves stay opaque: a
// component that is its own controller has nothing to send.
#include "framework/formats/vst3/abi/base.h"

namespace fw::vst3 {

struct IMessage;
struct IConnectionPoint;

struct IConnectionPointVtbl {
    FUnknownVtbl unknown;
    tresult (*connect)(void* self, IConnectionPoint* other);
    tresult (*disconnect)(void* self, IConnectionPoint* other);
    tresult (*notify)(void* self, IMessage* message);
};

struct IConnectionPoint : Interface<IConnectionPointVtbl> {
    static constexpr Uid iid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
    tresult connect(IConnectionPoint* other) { return vtbl->connect(this, other); }
    tresult disconnect(IConnectionPoint* other) { return vtbl->disconnect(this, other); }
    tresult notify(IMessage* message) { return vtbl->notify(this, message); }
};

}  // namespace fw::vst3
