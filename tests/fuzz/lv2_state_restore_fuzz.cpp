// The LV2 state restore, as a host drives it through the State interface,
// against a model of the property written here from the format: the first
// input byte chooses what the host holds (a String value, a value of
// another type, or no property), the rest is the stored value. The status
// is the one the model gives; valid base64 reaches the client's loadState
// decoded exactly as the model decodes it, anything else never reaches it;
// no parameter changes; a save afterwards stores the one zero byte.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include "client/main.h"
#include "framework/formats/lv2/lv2client.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/lv2/lv2_test_host.h"

namespace {

// Stands in for the real client: it notes each loadState call, then passes the bytes on, so the
// wrapper still meets the real client's result and side effects.
class RecordingClient : public ovf::OrlanLimiterClient {
public:
    bool loadState(std::span<const uint8_t> bytes) override {
        ++loads;
        // Copied, because the comparison is made only after restore has returned, when the span
        // may no longer be valid.
        loaded.assign(bytes.begin(), bytes.end());
        return ovf::OrlanLimiterClient::loadState(bytes);
    }
    int loads = 0;
    std::vector<uint8_t> loaded;
};

// The defaults mean success without a load, which model returns unchanged for a value that is just
// a terminator.
struct Expected {
    LV2_State_Status status = LV2_STATE_SUCCESS;
    bool loads = false;
    std::vector<uint8_t> bytes;
};

// The position in the alphabet is the value: 'A' gives 0, 'a' 26, '/' 63. All else gives -1, '='
// and the zero byte included, so decode refuses either one inside the text.
int sextet(char c) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Strict base64: whole groups of four, "=" only as the last one or two
// characters, nothing outside the alphabet.
bool decode(std::string_view text, std::vector<uint8_t>& out) {
    // Together with the zeros added for the padding, this keeps s[g + 3] in range below.
    if (text.size() % 4 != 0) return false;
    size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    std::vector<int> s;
    // Stops before the counted padding. In "A===" two '=' are counted, so the third reaches sextet
    // and the text is refused.
    for (size_t i = 0; i + pad < text.size(); ++i) {
        const int v = sextet(text[i]);
        if (v < 0) return false;
        s.push_back(v);
    }
    for (size_t i = 0; i < pad; ++i) s.push_back(0);
    for (size_t g = 0; g < s.size(); g += 4) {
        // "TWE=" gives 19, 22, 4 and a filler 0, so bits is 0x4D6100; with one pad, n is 2 and the
        // bytes are 4D 61. Leftover low bits are dropped, not checked: "TWF=" decodes to the same
        // two bytes.
        const uint32_t bits = uint32_t(s[g]) << 18 | uint32_t(s[g + 1]) << 12 | uint32_t(s[g + 2]) << 6 | uint32_t(s[g + 3]);
        const size_t n = g + 4 == s.size() ? 3 - pad : 3;
        for (size_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(bits >> (16 - 8 * k)));
    }
    return true;
}

enum class Held { string, otherType, nothing };

// Works out the outcome from the held value alone, without calling the wrapper.
Expected model(Held held, const uint8_t* value, size_t size) {
    Expected e;
    if (held == Held::nothing) {
        e.status = LV2_STATE_ERR_NO_PROPERTY;
        return e;
    }
    // An empty value counts as a bad type even when it is a String; leaving here also keeps
    // value[size - 1] valid.
    if (held == Held::otherType || size == 0) {
        e.status = LV2_STATE_ERR_BAD_TYPE;
        return e;
    }
    // One terminator is optional and dropped; a second zero byte stays in the text and makes
    // decode fail.
    if (value[size - 1] == 0) --size;
    if (size == 0) return e;
    if (!decode({reinterpret_cast<const char*>(value), size}, e.bytes)) {
        e.status = LV2_STATE_ERR_BAD_TYPE;
        e.bytes.clear();
        return e;
    }
    // The status stays success whatever the client's loadState returns for these bytes.
    e.loads = true;
    return e;
}

// Made anew for each input and passed as the handle to both callbacks, so nothing stored or
// counted carries over.
struct Host {
    Held held = Held::nothing;
    const uint8_t* value = nullptr;
    size_t size = 0;
    uint32_t stringType = 0, otherType = 0, key = 0;
    int retrieves = 0;
    std::vector<uint8_t> stored;
    uint32_t storedType = 0, storedFlags = 0, storedKey = 0;

    static const void* retrieve(LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
        auto* host = static_cast<Host*>(h);
        ++host->retrieves;
        // A request for another key is counted too, so an extra lookup breaks the check for
        // exactly one call.
        if (host->held == Held::nothing || key != host->key) return nullptr;
        *size = host->size;
        *type = host->held == Held::string ? host->stringType : host->otherType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // Points into the caller's buffer, which must outlive the restore call.
        return host->value;
    }
    static LV2_State_Status store(LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type,
                                  uint32_t flags) {
        auto* host = static_cast<Host*>(h);
        const auto* bytes = static_cast<const uint8_t*>(value);
        host->stored.assign(bytes, bytes + size);
        host->storedKey = key;
        host->storedType = type;
        host->storedFlags = flags;
        return LV2_STATE_SUCCESS;
    }
};

// The features are a member, so they exist before the constructor passes their list to instantiate
// and stay alive as long as the wrapper.
struct Instance {
    Instance() {
        client = fw::createClient<RecordingClient>();
        wrapper = fw::mallocNew<fw::LV2Client>(client, 0);
        FUZZ_CHECK(wrapper->instantiate(nullptr, 48000, "/nowhere/", features.list()), "no instance");
        state = static_cast<const LV2_State_Interface*>(fw::lv2::extensionData(LV2_STATE__interface));
    }
    lv2test::HostFeatures features;
    RecordingClient* client = nullptr;
    fw::LV2Client* wrapper = nullptr;
    const LV2_State_Interface* state = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and reused for later ones, hence the resetting of parameters and
    // records below.
    static Instance* instance = new Instance;
    RecordingClient& client = *instance->client;
    for (int i = 0; i < client.params(); ++i) client.param(i)->setFromHost(0.37);
    double before[ovf::numParams];
    // Read back after setting, so the baseline is what the parameter really holds, not an assumed
    // 0.37.
    for (int i = 0; i < ovf::numParams; ++i) before[i] = client.param(i)->getNormalized();
    client.loads = 0;
    client.loaded.clear();

    Host host;
    host.stringType = instance->features.urids.map(LV2_ATOM__String);
    host.otherType = instance->features.urids.map(LV2_ATOM__Chunk);
    host.key = instance->wrapper->getStateBinaryURID();
    // Bytes 0 and 3 choose a String, 1 another type, 2 no property; empty input acts as 0.
    const uint8_t choice = size ? data[0] : 0;
    host.held = choice % 3 == 0 ? Held::string : choice % 3 == 1 ? Held::otherType : Held::nothing;
    // The stored value in a buffer of exactly its size: a read past it is caught.
    std::vector<uint8_t> value(size ? data + 1 : data, data + size);
    // An empty vector's data() may be null, and a null from retrieve would look like a missing
    // property.
    host.value = value.empty() ? reinterpret_cast<const uint8_t*>("") : value.data();
    host.size = value.size();

    const auto status = instance->state->restore(instance->wrapper, &Host::retrieve, &host, 0, nullptr);
    const Expected e = model(host.held, host.value, host.size);
    FUZZ_CHECK(status == e.status, "status %d, model %d", int(status), int(e.status));
    FUZZ_CHECK(host.retrieves == 1, "%d retrieve calls", host.retrieves);
    FUZZ_CHECK(client.loads == (e.loads ? 1 : 0), "%d loadState calls, model %d", client.loads, int(e.loads));
    FUZZ_CHECK(client.loaded == e.bytes, "loadState got %zu bytes, model %zu", client.loaded.size(), e.bytes.size());
    for (int i = 0; i < ovf::numParams; ++i)
        FUZZ_CHECK(client.param(i)->getNormalized() == before[i], "parameter %d changed", i);

    // Uses the same Host, whose stored bytes are still empty, so a save that never calls store
    // fails the check below.
    const auto saved = instance->state->save(instance->wrapper, &Host::store, &host, 0, nullptr);
    FUZZ_CHECK(saved == LV2_STATE_SUCCESS, "save status %d", int(saved));
    FUZZ_CHECK(host.stored == std::vector<uint8_t>{0} && host.storedType == host.stringType &&
                   host.storedKey == host.key && host.storedFlags == (LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE),
               "the save after a restore stores %zu bytes", host.stored.size());
    return 0;
}
