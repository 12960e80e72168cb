/*
 * Records what a UI sends its host, so that a test can open the UI and then read the logs. open()
 * passes the UI a feature list, write() and this object's address; the callbacks cast that address
 * back and append to the vectors. The object must therefore stay in place while the UI can call
 * it.
 */
#pragma once
// The host's side of one LV2 UI for the wrapper's tests, around a FakeInstance.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <lv2/instance-access/instance-access.h>

#include "tests/lv2/wrapper_fixture.h"

namespace lv2test {

// The host's side of one UI: write function, touch and resize features.
struct UIHost {
    struct Write {
        uint32_t port, size, protocol;
        float value;
    };
    std::vector<Write> writes;
    std::vector<std::pair<uint32_t, bool>> touches;
    std::vector<std::pair<int, int>> sizes;
    // Returned by every resize(); in LV2, 0 means success.
    int resizeAnswer = 0;

    static void write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
        float v = 0;
        // A message of another size is still logged, with value 0.
        if (size == sizeof(float)) std::memcpy(&v, buffer, sizeof v);
        static_cast<UIHost*>(c)->writes.push_back({port, size, protocol, v});
    }
    static void touch(LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
        static_cast<UIHost*>(h)->touches.emplace_back(port, grabbed);
    }
    static int resize(LV2UI_Feature_Handle h, int w, int hgt) {
        auto* self = static_cast<UIHost*>(h);
        self->sizes.emplace_back(w, hgt);
        return self->resizeAnswer;
    }

    // Both features hold this object's address, so a copy's features would still report to the
    // original.
    LV2UI_Touch touchFeature{this, &touch};
    LV2UI_Resize resizeFeature{this, &resize};
    void* parent = reinterpret_cast<void*>(uintptr_t{0x1200003});

    enum Has : unsigned { kInstance = 1, kParent = 2, kTouch = 4, kResize = 8, kAll = 15 };
    std::vector<LV2_Feature> storage;
    std::vector<const LV2_Feature*> list;
    // has combines Has bits: 5 gives instance access and touch, then the null terminator. The next
    // call overwrites the returned array.
    const LV2_Feature* const* features(LV2_Handle instance, unsigned has) {
        storage.clear();
        list.clear();
        storage.reserve(4);
        if (has & kInstance) storage.push_back({LV2_INSTANCE_ACCESS_URI, instance});
        if (has & kParent) storage.push_back({LV2_UI__parent, parent});
        if (has & kTouch) storage.push_back({LV2_UI__touch, &touchFeature});
        if (has & kResize) storage.push_back({LV2_UI__resize, &resizeFeature});
        // Pointers are taken only once storage is full, since growth could move its records.
        for (const LV2_Feature& f : storage) list.push_back(&f);
        list.push_back(nullptr);
        return list.data();
    }

    LV2UI_Handle open(FakeInstance& inst, unsigned has, LV2UI_Widget* widget) {
        return fw::lv2::instantiateUI(nullptr, "urn:fake", "/nowhere/", &UIHost::write, this, widget,
                                      features(inst.wrapper, has));
    }
};

}  // namespace lv2test
