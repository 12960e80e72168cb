// Parameter values as text: the display with and without the unit label,
// and the switch texts that a host's bypass reads like a boolean parameter.
#include <gtest/gtest.h>

#include <string>

#include "framework/client/paramtext.h"

// The normalized value maps linearly onto the range: 0.95 gives -60 + 0.95 * 60 = -3, shown with
// two decimals. A boolean has no unit, so both label modes must give the same text.
TEST(ParamText, TheUnitLabelCanBeLeftToTheHost) {
    const fw::LinearFloatParameter ceiling(5, "Ceiling", "db", -60.0, 0.0, -3.0);
    const fw::BoolParameter on(1, "Clipping on/off", false);
    const struct {
        const fw::Parameter* p;
        double normalized;
        const char* appended;
        const char* omitted;
    } cases[] = {
        {&ceiling, 0.95, "-3.00 db", "-3.00"},
        {&ceiling, 1.0, "0.00 db", "0.00"},
        {&on, 1.0, "yes", "yes"},
    };
    for (const auto& c : cases) {
        char text[64];
        ASSERT_TRUE(fw::formatParameterValue(*c.p, c.normalized, text, sizeof text));
        EXPECT_STREQ(text, c.appended);
        ASSERT_TRUE(fw::formatParameterValue(*c.p, c.normalized, text, sizeof text, fw::UnitLabel::omitted));
        EXPECT_STREQ(text, c.omitted);
        // Either text reads back.
        double back = -1;
        // The second format call overwrote the buffer, so the text parsed here is the one without
        // the unit. Starting from -1, outside the normalized range, shows a parse that succeeds
        // but stores nothing.
        ASSERT_TRUE(fw::parseParameterValue(*c.p, text, &back));
        EXPECT_NEAR(back, c.normalized, 1e-9);
    }
}

TEST(ParamText, SwitchTexts) {
    const struct {
        const char* text;
        bool accepted, on;
    } cases[] = {
        {"on", true, true},     {" OFF ", true, false}, {"Yes", true, true},  {"no", true, false},
        {"true", true, true},   {"False", true, false}, {"1", true, true},    {"0", true, false},
        {"0.7", true, true},    {"0,2", true, false},   {"", false, false},   {"  ", false, false},
        {"onn", false, false},  {"1 x", false, false},  {"nan", false, false}, {"maybe", false, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so an accepted text that leaves the output
        // untouched fails below.
        bool on = !c.on;
        EXPECT_EQ(fw::parseSwitchText(c.text, &on), c.accepted) << '"' << c.text << '"';
        if (c.accepted) {
            EXPECT_EQ(on, c.on) << '"' << c.text << '"';
        }
    }
    // A null pointer and an overlong text must be refused, even though the latter consists of
    // digits only.
    bool on = false;
    EXPECT_FALSE(fw::parseSwitchText(nullptr, &on));
    EXPECT_FALSE(fw::parseSwitchText(std::string(200, '1').c_str(), &on));
}
