/*
 * Checks the exact sentences that describe running apps, battery, storage sizes and network. The
 * wording is compared in full, so a changed word or punctuation mark fails a row. The battery goes
 * through two steps, batteryReading and then batteryText, and a source that cannot be read must
 * give no sentence in either length.
 */
#include "host/services/desktop_control/rules/status_sentences.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

TEST(StatusSentences, RunningAppsListedOnceInOrder) {
    // Empty names and repeats are dropped before the sentence is built, and sorting ignores case.
    // By character code "calculator" would come after "Firefox", because capitals sort first.
    const std::pair<QStringList, const char*> cases[] = {
        {{}, "No other apps are running."},
        {{"Files"}, "Running apps: Files."},
        {{"Terminal", "Files"}, "Running apps: Files and Terminal."},
        {{"zed", "Firefox", "Files", "Firefox", "calculator"}, "Running apps: calculator, Files, Firefox and zed."},
        {{"", "Files"}, "Running apps: Files."},
    };
    for (const auto& [names, text] : cases) EXPECT_EQ(runningAppsText(names), QString::fromUtf8(text)) << text;
}

TEST(StatusSentences, Battery) {
    struct Case {
        const char* name;
        PowerSource source;
        std::optional<const char*> longText;
        const char* shortText;  // null: not checked
    };
    // The numbers are the capacity, its maximum and, last, the minutes left, where -1 means no
    // estimate yet. The flags between them are plugged in, charging and charged. 1 of 200 is 0.5%
    // and rounds to 1%, while 120 of 100 is held at 100%. A maximum of 0 gives no reading, since
    // no percentage can be worked out from it. 89 minutes are 1.48 hours and become an hour, 90
    // are 1.5 and become 2 hours.
    const Case cases[] = {
        {"plugged at 100 without the charged flag",
         {100, 100, true, false, false, {}},
         "Battery is full.",
         "Battery full."},
        {"plugged and charged at 95", {95, 100, true, false, true, {}}, "Battery is full.", "Battery full."},
        {"plugged at 80",
         {80, 100, true, false, false, {}},
         "Battery is at 80% and plugged in.",
         "Battery 80% and plugged in."},
        {"charging wins over plugged",
         {80, 100, true, true, false, {}},
         "Battery is at 80% and charging.",
         "Battery 80% and charging."},
        {"still estimating", {50, 100, false, false, false, -1}, "Battery is at 50%.", "Battery 50%."},
        {"one minute", {5, 100, false, false, false, 1}, "Battery is at 5%, about 1 minute left.", nullptr},
        {"59 minutes", {30, 100, false, false, false, 59}, "Battery is at 30%, about 59 minutes left.", nullptr},
        {"89 minutes is an hour",
         {40, 100, false, false, false, 89},
         "Battery is at 40%, about an hour left.",
         nullptr},
        {"90 minutes is 2 hours",
         {40, 100, false, false, false, 90},
         "Battery is at 40%, about 2 hours left.",
         nullptr},
        {"percent rounds half away from zero", {1, 200, false, {}, {}, {}}, "Battery is at 1%.", nullptr},
        {"capacity over the maximum", {120, 100, false, {}, {}, {}}, "Battery is at 100%.", nullptr},
        {"no maximum", {50, 0, false, {}, {}, {}}, std::nullopt, nullptr},
        {"no capacity", {{}, 100, false, {}, {}, {}}, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = batteryReading(c.source);
        const auto longText = batteryText(reading, false);
        ASSERT_EQ(longText.has_value(), c.longText.has_value());
        if (longText) {
            EXPECT_EQ(*longText, QString::fromUtf8(*c.longText));
        } else {
            // A reading without a long sentence must not produce a short one either.
            EXPECT_EQ(batteryText(reading, true), std::nullopt);
        }
        if (c.shortText) {
            EXPECT_EQ(batteryText(reading, true), QString::fromUtf8(c.shortText));
        }
    }
}

TEST(StatusSentences, SizesInDecimalUnits) {
    // A GB is 10^9 bytes here, so half of that is the first size to show as 1 GB. 999.6 GB would
    // round to 1000 GB and moves on to TB, which has one decimal. 1.25 TB must round up to 1.3,
    // where printf-style formatting of that exact half would give 1.2.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 GB"},
        {499'999'999, "0 GB"},
        {500'000'000, "1 GB"},
        {999'400'000'000, "999 GB"},
        {999'600'000'000, "1.0 TB"},
        {1'250'000'000'000, "1.3 TB"},
        {2'000'000'000'000, "2.0 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(size(bytes), QString::fromUtf8(text)) << bytes;
}

TEST(StatusSentences, Network) {
    struct Case {
        NetworkState state;
        const char* text;
    };
    // A network name comes before Ethernet, but it counts only while Wi-Fi is on: in the row where
    // Wi-Fi is off, "Home" is not mentioned.
    const Case cases[] = {
        {{true, true, "Home", false, true}, "Connected to Wi-Fi “Home”."},
        {{true, true, "Home", true, true}, "Connected to Wi-Fi “Home”."},
        {{true, true, "", true, true}, "Connected by Ethernet."},
        {{true, true, "", false, true}, "Wi-Fi is on and you’re online."},
        {{true, true, "", false, false}, "Wi-Fi is on but not connected."},
        {{true, false, "Home", false, true}, "Wi-Fi is off, but you’re online."},
        {{false, false, "", true, true}, "Connected by Ethernet."},
        {{false, false, "", false, false}, "Wi-Fi is off."},
    };
    // The expected texts hold curly quotes and apostrophes, so they must be decoded as UTF-8 to
    // compare equal.
    for (const Case& c : cases) EXPECT_EQ(networkText(c.state), QString::fromUtf8(c.text)) << c.text;
}

}  // namespace
}  // namespace zivo::host::desktop_control
