// clap.params of the built plug-in: the nine parameters as a host lists
// them, their values as text both ways, and flush.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/main.h"
#include "tests/clap/clap_test_host.h"

using namespace claptest;

namespace {

// Loads the plug-in library, makes one initialized instance and calls the function table of its
// parameter extension directly, as a host would. Values pass through that table as numbers from 0
// to 1, and the tests compare them with text, with the shared kDefaults table or with what the
// instance reports. A fresh fixture serves each test, and the instance starts out not activated,
// so the flush test has to activate it itself to cover the second state.
class CLAPParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lib.ok()) << lib.error();
        instance = std::make_unique<Instance>(lib, host);
        ASSERT_TRUE(instance->initialized);
        params = instance->params();
        ASSERT_NE(params, nullptr);
        plugin = instance->plugin;
    }
    // Turns a refusal into the string "(refused)", so accepted and refused values can stand in the
    // same table of expected texts.
    std::string text(clap_id id, double value) {
        char buffer[256];
        if (!params->value_to_text(plugin, id, value, buffer, sizeof buffer)) return "(refused)";
        return buffer;
    }
    // Members are destroyed in reverse order, so the instance goes before the host it was given
    // and the library its code lives in. The two pointers below are borrowed from the instance and
    // are not freed here.
    PluginLibrary lib;
    TestHost host;
    std::unique_ptr<Instance> instance;
    const clap_plugin_params* params = nullptr;
    const clap_plugin* plugin = nullptr;
};

}  // namespace

TEST_F(CLAPParamsTest, NineAutomatableParametersWithTheSwitchesStepped) {
    const struct {
        const char* name;
        bool stepped;
    } expected[] = {{"Input level", false},  {"Clipping on/off", true}, {"Top clipping", false},
                    {"Bottom clipping", false}, {"Limiter on/off", true},  {"Ceiling", false},
                    {"Knee bandwitdh", false},  {"Makeup gain", false},    {"Mix", false}};
    ASSERT_EQ(params->count(plugin), 9u);
    for (uint32_t i = 0; i < 9; ++i) {
        clap_param_info info;
        // Fills the struct with junk first: the empty module and null cookie expected below can
        // then only come from get_info writing them.
        std::memset(&info, 0x5A, sizeof info);
        ASSERT_TRUE(params->get_info(plugin, i, &info)) << i;
        EXPECT_EQ(info.id, i);
        EXPECT_STREQ(info.name, expected[i].name);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.cookie, nullptr);
        const uint32_t flags = kParamIsAutomatable | (expected[i].stepped ? kParamIsStepped : 0u);
        EXPECT_EQ(info.flags, flags) << info.name;
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, 1.0);
        // Narrowed to float before comparing, because a double carrying a float default need not
        // equal the decimal it was written as.
        EXPECT_FLOAT_EQ(static_cast<float>(info.default_value), kDefaults[i]) << info.name;
        EXPECT_FLOAT_EQ(static_cast<float>(instance->value(i)), kDefaults[i]) << info.name;
    }
    clap_param_info info;
    EXPECT_FALSE(params->get_info(plugin, 9, &info));
    EXPECT_FALSE(params->get_info(plugin, 0xFFFFFFFFu, &info));
    EXPECT_FALSE(params->get_info(plugin, 0, nullptr));
    // 7 lies outside 0 to 1, so it shows that a refused call left the output alone.
    double v = 7;
    EXPECT_FALSE(params->get_value(plugin, 9, &v));
    EXPECT_FALSE(params->get_value(plugin, 0, nullptr));
    EXPECT_EQ(v, 7);
}

TEST_F(CLAPParamsTest, ValuesShowInTheParametersOwnUnitsAndFormats) {
    // The expected texts imply the scales: Ceiling runs in a line from -60 to 0, so 0.95 gives -60
    // + 57 = -3. Input level is quadratic in gain with 24 dB at the top, so 0 dB sits at
    // 10^(-24/40) = 0.2512. Values beyond 0 to 1 are clamped, but NaN and unknown ids are refused.
    const struct {
        clap_id id;
        double value;
        const char* text;
    } cases[] = {
        {0, 0.25118864315095796, "0.0 dB"},
        {0, 0.0, "-inf dB"},
        {0, 1.0, "24.0 dB"},
        {0, 1.5, "24.0 dB"},
        {0, -2.0, "-inf dB"},
        {1, 0.0, "no"},
        {1, 1.0, "yes"},
        {1, 0.5, "yes"},
        {2, 1.0, "0.99 V"},
        {2, 0.0, "0.01 V"},
        {3, 0.0, "-0.99 V"},
        {3, 1.0, "-0.01 V"},
        {4, 1.0, "yes"},
        {5, 0.95, "-3.00 db"},
        {5, 0.0, "-60.00 db"},
        {6, 0.8487394957983193, "-18.00 db"},
        {7, 0.5, "0.00 db"},
        {7, 1.0, "36.00 db"},
        {8, 1.0, "100.00 %"},
        {8, 0.25, "25.00 %"},
        {0, NAN, "(refused)"},
        {9, 0.5, "(refused)"},
        {kInvalidId, 0.5, "(refused)"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.id, c.value), c.text) << c.id << " at " << c.value;

    // Four bytes hold "100" and the terminator of "100.00 %": a short buffer gets cut text and
    // still counts as success, while size 0 or a null buffer is refused. The x filling would
    // expose a missing terminator.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(params->value_to_text(plugin, 8, 1.0, small, sizeof small));
    EXPECT_STREQ(small, "100");
    EXPECT_FALSE(params->value_to_text(plugin, 8, 1.0, small, 0));
    EXPECT_FALSE(params->value_to_text(plugin, 8, 1.0, nullptr, 16));
}

TEST_F(CLAPParamsTest, TextIsReadInThePlainUnitsOrRefused) {
    const double zeroDb = 0.25118864315095796;
    // Numbers out of range are clamped and accepted, as 30 dB becomes 1.0, while a foreign unit or
    // trailing text refuses the whole string. A comma works as the decimal point.
    const struct {
        clap_id id;
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {0, "0 dB", true, zeroDb},
        {0, "0", true, zeroDb},
        {0, " 0.0 dB ", true, zeroDb},
        {0, "0 DB", true, zeroDb},
        {0, "+0", true, zeroDb},
        {0, "-inf", true, 0.0},
        {0, "-inf dB", true, 0.0},
        {0, "24", true, 1.0},
        {0, "30 dB", true, 1.0},
        {0, "-500", true, 0.0},
        {0, "6,0 dB", true, std::sqrt(std::pow(10.0, 6 / 20.0) / std::pow(10.0, 24 / 20.0))},
        {0, "abc", false, 0},
        {0, "", false, 0},
        {0, "   ", false, 0},
        {0, "dB", false, 0},
        {0, "6 dBx", false, 0},
        {0, "6 V", false, 0},
        {0, "6 6", false, 0},
        {0, "nan", false, 0},
        {0, "--6", false, 0},
        {1, "yes", true, 1.0},
        {1, "On", true, 1.0},
        {1, "TRUE", true, 1.0},
        {1, "no", true, 0.0},
        {1, "off", true, 0.0},
        {1, "1", true, 1.0},
        {1, "0.2", true, 0.0},
        {1, "maybe", false, 0},
        {2, "0.5 V", true, (0.5 - 0.01f) / (0.99f - 0.01f)},
        {2, "2", true, 1.0},
        {3, "-0.99", true, 0.0},
        {5, "-3", true, 0.95},
        {5, "-3.00 db", true, 0.95},
        {5, "-3 dB", true, 0.95},
        {5, "-100", true, 0.0},
        {5, "12", true, 1.0},
        {6, "-18", true, 101.0 / 119.0},
        {7, "0 db", true, 0.5},
        {8, "50 %", true, 0.5},
        {8, "50%", true, 0.5},
        {8, "50 percent", false, 0},
        {9, "0", false, 0},
        {kInvalidId, "0", false, 0},
    };
    for (const auto& c : cases) {
        // -7 is no possible result, so the else branch below proves that refused text leaves the
        // caller's value untouched.
        double v = -7;
        EXPECT_EQ(params->text_to_value(plugin, c.id, c.text, &v), c.accepted) << c.id << " '" << c.text << "'";
        if (c.accepted)
            EXPECT_NEAR(v, c.value, 1e-6) << c.id << " '" << c.text << "'";
        else
            EXPECT_EQ(v, -7) << c.id << " '" << c.text << "'";
    }
    double v = 0;
    EXPECT_FALSE(params->text_to_value(plugin, 0, nullptr, &v));
    EXPECT_FALSE(params->text_to_value(plugin, 0, "0", nullptr));
}

TEST_F(CLAPParamsTest, TheTextOfAValueReadsBackAsThatValue) {
    for (clap_id id = 0; id < 9; ++id) {
        for (double n : {0.0, 0.1, 0.25, 0.5, 0.77, 0.95, 1.0}) {
            const std::string t = text(id, n);
            double back = -1;
            ASSERT_TRUE(params->text_to_value(plugin, id, t.c_str(), &back)) << id << " '" << t << "'";
            // Compares texts, not values, since formatting rounds. Input level at 0.77 is about
            // 19.46 dB and shows as "19.5 dB", which reads back as about 0.7718 and must again
            // show as "19.5 dB".
            const std::string again = text(id, back);
            EXPECT_EQ(again, t) << id << " at " << n;
        }
    }
}

TEST_F(CLAPParamsTest, FlushAppliesTheHostsValuesWhenNotProcessing) {
    InputEvents in;
    in.paramValue(0, ovf::paramCeiling, 0.5);
    in.paramValue(0, ovf::paramClippingOn, 1.0);
    // An id beyond the nine must be skipped without disturbing the two events before it.
    in.paramValue(0, 42, 0.5);
    OutputEvents out;
    params->flush(plugin, in.list(), out.list());
    EXPECT_EQ(instance->value(ovf::paramCeiling), 0.5);
    EXPECT_EQ(instance->value(ovf::paramClippingOn), 1.0);
    EXPECT_TRUE(out.events.empty()) << "no edit was made in the editor";
    // A host may pass no lists at all; the call just has to return.
    params->flush(plugin, nullptr, nullptr);
    ASSERT_TRUE(instance->activate(48000));
    // The old events are dropped so that 0.25 is the sole Ceiling event, and it differs from the
    // 0.5 already set.
    in.clear();
    in.paramValue(0, ovf::paramCeiling, 0.25);
    params->flush(plugin, in.list(), out.list());
    EXPECT_EQ(instance->value(ovf::paramCeiling), 0.25);
}
