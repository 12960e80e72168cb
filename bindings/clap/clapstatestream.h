#pragma once
// The CLAP state stream of an instance: the state chunk's length as an
// unsigned 32-bit little-endian number, then the chunk (the preset bank's
// saved-state chunk). Both run under the instance's state lock.
#include "framework/formats/clap/clapclient.h"

namespace ovf {

// [main thread] False when the chunk is 2^32 bytes or more (nothing is
// written) or the stream fails before it took every byte.
bool clapStateSave(fw::CLAPClient& instance, const fw::clap::clap_ostream* stream);

// [main thread] A length of 0 loads nothing and succeeds. False when the
// stream ends early or fails (nothing changes), or the chunk is refused
// (what it applied before the refusal stays). After a load the host, if it
// offers clap.params, is asked to read the values again.
bool clapStateLoad(fw::CLAPClient& instance, const fw::clap::clap_istream* stream);

}  // namespace ovf
