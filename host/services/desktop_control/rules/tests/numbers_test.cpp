/*
 * Checks the rules that turn loosely written numbers and action words into exact values: the
 * limiting of a number text, the volume script with the reading of its answer, and the key events
 * for a brightness change. Bad input has to come back as an absent value or a refusal sentence.
 * Most checks are tables of cases, and SCOPED_TRACE names the row that failed.
 */
#include "host/services/desktop_control/rules/brightness_plan.h"
#include "host/services/desktop_control/rules/clamp.h"
#include "host/services/desktop_control/rules/volume_script.h"

#include <gtest/gtest.h>

#include <clocale>

namespace zivo::host::desktop_control {
namespace {

TEST(Clamp, WholeNumberTextsLimitedAndRoundedHalfAwayFromZero) {
    struct Case {
        std::optional<const char*> text;
        std::optional<long long> value;
    };
    // A readable number is limited to 0 to 100 and rounded: "150" gives 100, "5e-1" is 0.5 and
    // gives 1, "2.5E-1" is 0.25 and gives 0. An unreadable text has no value instead of a limit,
    // and so has "1e999", which is too large for a double and must not become 100. Spaces on
    // either side also make a text unreadable.
    const Case cases[] = {
        {"150", 100}, {"-5", 0},     {"49.5", 50},   {"0.4", 0},  {"+7", 7},   {"1e1", 10}, {"2.5E-1", 0}, {"5e-1", 1},
        {".5", 1},    {"0x10", 16},  {" 5", {}},     {"5 ", {}},  {"\t5", {}}, {"", {}},    {{}, {}},      {"abc", {}},
        {"5abc", {}}, {"1e999", {}}, {"-1e999", {}}, {"nan", {}}, {"inf", {}}, {"-", {}},   {"1,5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(absent)"));
        const std::optional<QString> text = c.text ? std::optional(QString::fromLatin1(*c.text)) : std::nullopt;
        EXPECT_EQ(clamp(text, 0, 100), c.value);
    }
    // Negative numbers round away from zero too.
    EXPECT_EQ(clamp(QStringLiteral("-2.5"), -10, 10), -3);
}

TEST(Clamp, ReadsAPointWhateverTheProcessLocale) {
    // A later setlocale call may overwrite the string this one returns, so the name is copied
    // before the locale changes.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale here";
    EXPECT_EQ(clamp(QStringLiteral("49.5"), 0, 100), 50);
    EXPECT_EQ(clamp(QStringLiteral("49,5"), 0, 100), std::nullopt);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(VolumeScript, HeadActionLinesAndTail) {
    const QString head = QStringLiteral("set v to output volume of (get volume settings)\n");
    const QString tail =
        QStringLiteral("\nreturn (v as text) & \",\" & ((output muted of (get volume settings)) as text)");
    struct Case {
        const char* action;
        std::optional<long long> level;
        std::optional<QString> body;
    };
    // A missing level counts as 0 for "set", and the other actions ignore the level. "get" has an
    // empty body, which is still a script of head and tail, whereas an unknown action gives no
    // script. Case matters, so "Get" is unknown.
    const Case cases[] = {
        {"set", 40,
         QStringLiteral("set v to 40\nset volume output volume v\nif v > 0 then set volume without output muted")},
        {"set", std::nullopt,
         QStringLiteral("set v to 0\nset volume output volume v\nif v > 0 then set volume without output muted")},
        {"up", 40,
         QStringLiteral("set v to v + 10\nif v > 100 then set v to 100\nset volume output volume v\nset volume without "
                        "output muted")},
        {"down", std::nullopt, QStringLiteral("set v to v - 10\nif v < 0 then set v to 0\nset volume output volume v")},
        {"mute", 40, QStringLiteral("set volume with output muted")},
        {"unmute", std::nullopt, QStringLiteral("set volume without output muted")},
        {"get", 40, QString()},
        {"Get", std::nullopt, std::nullopt},
        {"louder", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const auto script = volumeScript(QString::fromLatin1(c.action), c.level);
        // This has to stop the test on a mismatch, because c.body is dereferenced below whenever
        // there is a script.
        ASSERT_EQ(script.has_value(), c.body.has_value());
        if (script) {
            EXPECT_EQ(*script, head + *c.body + tail);
        }
    }
}

TEST(VolumeScript, ParsesExactlyALevelAndAMutedFlag) {
    struct Case {
        const char* text;
        std::optional<VolumeReading> reading;
    };
    // Empty pieces are skipped before counting, so ",,75,,true," still has exactly two. Only the
    // exact text "true" means muted, and "True" therefore reads as not muted. The level must be a
    // whole number with no space around it.
    const Case cases[] = {
        {"50,false", VolumeReading{50, false}},
        {"0,true", VolumeReading{0, true}},
        {",,75,,true,", VolumeReading{75, true}},
        {"75,True", VolumeReading{75, false}},
        {"75", std::nullopt},
        {"75,false,1", std::nullopt},
        {"7.5,false", std::nullopt},
        {" 75,false", std::nullopt},
        {"x,false", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseVolume(QString::fromLatin1(c.text)), c.reading);
    }
}

TEST(BrightnessPlan, StepsKeysAndRefusals) {
    struct Case {
        std::optional<const char*> direction;
        std::optional<const char*> steps;
        bool trusted;
        long long wantSteps;  // 0: refused
        const char* refusal;
    };
    const char* wrong = "Say brightness up or brightness down.";
    // Steps that are missing or unreadable count as 2, and the rest are rounded and kept within 1
    // to 8: "0" gives 1, "2.5" gives 3 and "20" gives 8. The direction is checked before the
    // permission, so "sideways" without permission gets the sentence about the direction.
    const Case cases[] = {
        {"up", std::nullopt, true, 2, nullptr},
        {"down", "0", true, 1, nullptr},
        {"up", "20", true, 8, nullptr},
        {"up", "three", true, 2, nullptr},
        {"up", "2.5", true, 3, nullptr},
        {"Up", std::nullopt, true, 0, wrong},
        {std::nullopt, "2", true, 0, wrong},
        {"sideways", std::nullopt, false, 0, wrong},
        {"up", std::nullopt, false, 0,
         "Enable Keyboard control under Devices, Computer controls, to change brightness."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction.value_or("-")) + " " + c.steps.value_or("-"));
        const auto text = [](std::optional<const char*> t) {
            return t ? std::optional(QString::fromLatin1(*t)) : std::nullopt;
        };
        const auto plan = brightnessPlan(text(c.direction), text(c.steps), c.trusted);
        // The plan is a variant that holds either the refusal sentence or the events, so a refused
        // row ends here.
        if (c.wantSteps == 0) {
            ASSERT_TRUE(std::holds_alternative<QString>(plan));
            EXPECT_EQ(std::get<QString>(plan), QString::fromUtf8(c.refusal));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<BrightnessPlan>(plan));
        const BrightnessPlan& p = std::get<BrightnessPlan>(plan);
        EXPECT_EQ(p.steps, c.wantSteps);
        // Each step is a pair of events, so the default of 2 steps makes 4.
        ASSERT_EQ(p.events.size(), static_cast<std::size_t>(2 * c.wantSteps));
        const int key = *c.direction == std::string("up") ? 2 : 3;
        for (std::size_t i = 0; i < p.events.size(); ++i) {
            // The two flag values alternate, which pins the order inside each pair.
            const std::uint32_t flags = i % 2 == 0 ? 0xa00 : 0xb00;
            EXPECT_EQ(p.events[i], (BrightnessKeyEvent{key, flags}));
            // The key sits above the low 16 bits and the flags within them: the first event for
            // "up" is 2 * 65536 + 0xa00 = 0x20a00.
            EXPECT_EQ(p.events[i].data1(), key * 65536 + flags);
        }
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control
