/*
 * Plays the host's side of LV2 in memory, so that a plug-in can be instantiated, saved and
 * restored without a real host. A HostFeatures is built first and its list goes to instantiate;
 * its URID map then gives the ids by which tests recognise the keys and types that reach a
 * StateStore. The feature structs point into the object that made them, so that object must stay
 * in place and outlive the instances using it. The static callbacks find their object again
 * through the handle they are passed.
 */
#pragma once
// A minimal LV2 host for the tests: a URID map, an options list with the
// maximum block length, and a feature list made of both (either may be left
// out), plus a state store that keeps what the plug-in saves.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

namespace lv2test {

// map_ carries this object's address and feature_ the address of map_, so a URIDMap has to stay
// where it was built.
class URIDMap {
public:
    URIDMap() { feature_ = {LV2_URID__map, &map_}; }
    LV2_URID map(const std::string& uri) {
        auto it = ids_.find(uri);
        if (it != ids_.end()) return it->second;
        // Ids count up from 1, because LV2 keeps 0 for a failed mapping. Entries are not removed,
        // so size + 1 is unused; it is computed before the insertion changes the size.
        const LV2_URID id = static_cast<LV2_URID>(ids_.size() + 1);
        ids_[uri] = id;
        return id;
    }
    const LV2_Feature* feature() const { return &feature_; }
    LV2_URID_Map* lv2Map() { return &map_; }

private:
    // The C callback that plug-ins call; the handle is the this pointer stored in map_.
    static LV2_URID mapThunk(LV2_URID_Map_Handle h, const char* uri) { return static_cast<URIDMap*>(h)->map(uri); }
    std::map<std::string, LV2_URID> ids_;
    LV2_URID_Map map_{this, &mapThunk};
    LV2_Feature feature_{};
};

struct HostFeatures {
    enum Has : unsigned { kMap = 1, kOptions = 2, kAll = 3 };

    // The option stores the address of maxBlock_, so the value has to be a member and not the
    // parameter.
    explicit HostFeatures(int32_t maxBlock = 512, unsigned has = kAll) : maxBlock_(maxBlock) {
        options_[0] = {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
                       urids.map(LV2_ATOM__Int), &maxBlock_};
        // A zero key with a null value ends the options array.
        options_[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        optionsFeature_ = {LV2_OPTIONS__options, options_};
        if (has & kMap) list_.push_back(urids.feature());
        if (has & kOptions) list_.push_back(&optionsFeature_);
        // LV2 feature lists end with a null pointer; with has = 0 the list is just that.
        list_.push_back(nullptr);
    }
    HostFeatures(const HostFeatures&) = delete;
    const LV2_Feature* const* list() const { return list_.data(); }

    URIDMap urids;

private:
    int32_t maxBlock_;
    LV2_Options_Option options_[2];
    LV2_Feature optionsFeature_{};
    std::vector<const LV2_Feature*> list_;
};

// What a host keeps of a saved property, and hands back on restore.
struct StateStore {
    struct Entry {
        std::vector<uint8_t> value;
        uint32_t type = 0;
        uint32_t flags = 0;
    };
    std::map<uint32_t, Entry> entries;
    // What store returns to the plug-in. The entry is kept whatever this says.
    LV2_State_Status storeStatus = LV2_STATE_SUCCESS;
    int stores = 0;

    // Copies the bytes, since the plug-in's pointer need not outlive the call. A key stored twice
    // keeps the later value, while stores counts both.
    static LV2_State_Status store(LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type,
                                  uint32_t flags) {
        auto* s = static_cast<StateStore*>(h);
        ++s->stores;
        const auto* bytes = static_cast<const uint8_t*>(value);
        s->entries[key] = {std::vector<uint8_t>(bytes, bytes + size), type, flags};
        return s->storeStatus;
    }
    // An absent key gives null and leaves the outputs unwritten. The pointer returned is into the
    // entry and holds until that entry is replaced or removed.
    static const void* retrieve(LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
        auto* s = static_cast<StateStore*>(h);
        auto it = s->entries.find(key);
        if (it == s->entries.end()) return nullptr;
        *size = it->second.value.size();
        *type = it->second.type;
        *flags = it->second.flags;
        static const uint8_t nothing = 0;  // a stored value of size 0 still has an address
        return it->second.value.empty() ? &nothing : it->second.value.data();
    }
    // Stores a text as a plug-in would: "AAEC" becomes five bytes with its zero. Passing false for
    // withZero leaves the terminator out.
    void put(uint32_t key, const std::string& text, uint32_t type, bool withZero = true) {
        Entry e;
        e.value.assign(text.begin(), text.end());
        if (withZero) e.value.push_back(0);
        e.type = type;
        e.flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        entries[key] = e;
    }
};

}  // namespace lv2test
