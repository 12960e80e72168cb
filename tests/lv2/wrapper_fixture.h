/*
 * Builds a plug-in instance for one test: the constructor publishes a configuration, creates a
 * client, wraps it and instantiates the wrapper against the host's feature list. A test then calls
 * connectAll to give the ports memory, and the destructor passes the wrapper to cleanup.
 */
#pragma once
// One LV2Client around a FakeClient, instantiated with a test host's features.
#include <memory>

#include "framework/formats/lv2/lv2client.h"
#include "tests/lv2/fake_client.h"
#include "tests/lv2/lv2_test_host.h"

namespace lv2test {

struct FakeInstance {
    explicit FakeInstance(const FakeConfig& cfg = {}, int32_t maxBlock = 512,
                          unsigned has = HostFeatures::kAll, double rate = 48000)
        : host(maxBlock, has) {
        // Set before createClient, so the new client can already see it. It belongs to the class,
        // so a later fixture replaces it.
        FakeClient::config = cfg;
        client = fw::createClient<FakeClient>();
        wrapper = fw::mallocNew<fw::LV2Client>(client, 0);
        instantiated = wrapper->instantiate(nullptr, rate, "/nowhere/", host.list());
    }
    ~FakeInstance() { fw::lv2::cleanup(wrapper); }
    FakeInstance(const FakeInstance&) = delete;

    // Connects stereo audio and every control port to this fixture's buffers.
    void connectAll(int frames) {
        // Assigning may move the buffers, so the audio ports are connected afterwards, and again
        // on each call.
        inL.assign(static_cast<size_t>(frames), 0.0f);
        inR = outL = outR = inL;
        for (uint32_t i = 0; i < 2; ++i) fw::lv2::connect_port(wrapper, i, &controls[i]);
        fw::lv2::connect_port(wrapper, 2, inL.data());
        fw::lv2::connect_port(wrapper, 3, inR.data());
        fw::lv2::connect_port(wrapper, 4, outL.data());
        fw::lv2::connect_port(wrapper, 5, outR.data());
        fw::lv2::connect_port(wrapper, wrapper->latencyPortIndex(), &latency);
    }

    HostFeatures host;
    FakeClient* client = nullptr;
    fw::LV2Client* wrapper = nullptr;
    bool instantiated = false;
    float controls[2] = {0, 0};
    float latency = -1;
    std::vector<float> inL, inR, outL, outR;
};

}  // namespace lv2test
