/*
 * Checks the settings in two layers. settingsRefusal, applySettings and capturing are tried on
 * plain json, without a database; saveSettings and readSettings are then tried on a stored copy. A
 * change is a partial object, so keys it leaves out keep their values unless turning on resets
 * them.
 */
#include <gtest/gtest.h>

#include "backend/memory/memory_settings.h"
#include "backend/memory/tests/memory_fixture.h"
#include "backend/shell/failures.h"

namespace zivo::memory {
namespace {

using nlohmann::json;

TEST(MemorySettings, RefusalSentences) {
    struct Case {
        json change;
        const char* sentence;
    };
    // Each change breaks one rule, often just past its edge: 501 is one over the cap, "8:00" lacks
    // the leading zero, and true must not pass as the number 1, which would be an allowed number
    // of days.
    const Case cases[] = {
        {{{"enabled", 1}}, "enabled must be on or off."},
        {{{"evening_summary", "yes"}}, "evening_summary must be on or off."},
        {{{"retention_days", 14}}, "Keep 1, 7 or 30 days."},
        {{{"retention_days", true}}, "Keep 1, 7 or 30 days."},
        {{{"ai_daily_cap", 501}}, "The daily AI limit must be 0 to 500."},
        {{{"ai_daily_cap", 2.5}}, "The daily AI limit must be 0 to 500."},
        {{{"evening_time", "24:00"}}, "Use a time like 20:00."},
        {{{"evening_time", "8:00"}}, "Use a time like 20:00."},
        {{{"paused_until", -1}}, "paused_until must be a time or null."},
        {{{"paused_until", false}}, "paused_until must be a time or null."},
        {{{"volume", 3}}, "Unknown Memory setting: volume"},
    };
    // A change that is wrongly let through shows up as "accepted" in the failure message instead
    // of as an empty optional.
    for (const auto& c : cases) EXPECT_EQ(settingsRefusal(c.change).value_or("accepted"), c.sentence) << c.change;
    // The outermost accepted values: a cap of 0 and the last minute of the day; null is how a
    // pause is cleared.
    EXPECT_FALSE(settingsRefusal(
        {{"retention_days", 30}, {"ai_daily_cap", 0}, {"evening_time", "23:59"}, {"paused_until", nullptr}}));
}

TEST(MemorySettings, TurningOnClearsThePauseAndMarksAsked) {
    json paused = defaultSettings();
    paused["paused_until"] = 5000;
    const json on = applySettings(paused, {{"enabled", true}});
    EXPECT_EQ(on["asked"], true);
    EXPECT_TRUE(on["paused_until"].is_null());
    // Values given in the same change win.
    const json given = applySettings(paused, {{"enabled", true}, {"asked", false}, {"paused_until", 9000}});
    EXPECT_EQ(given["asked"], false);
    EXPECT_EQ(given["paused_until"], 9000);
}

TEST(MemorySettings, CapturingNeedsEnabledAndNoPause) {
    json settings = defaultSettings();
    EXPECT_FALSE(capturing(settings, 1000));
    settings["enabled"] = true;
    EXPECT_TRUE(capturing(settings, 1000));
    settings["paused_until"] = 2000;
    EXPECT_TRUE(paused(settings, 1000));
    EXPECT_FALSE(capturing(settings, 1000));
    // The end of the pause is exclusive: at 2000 itself capturing is on again.
    EXPECT_TRUE(capturing(settings, 2000));
}

class StoredSettings : public MemoryTest {};

TEST_F(StoredSettings, ABadKeyStoresNothingOfTheChange) {
    try {
        // retention_days is valid and use_ai is not. If keys were stored one by one as they were
        // checked, the 30 could remain behind; the read below must still find the default 7.
        saveSettings(db, {{"retention_days", 30}, {"use_ai", "no"}});
        FAIL() << "expected a refusal";
    } catch (const shell::Refusal& refusal) {
        EXPECT_STREQ(refusal.what(), "use_ai must be on or off.");
    }
    EXPECT_EQ(readSettings(db)["retention_days"], 7);
    // A whole number written as 30.0 is accepted as 30 days.
    EXPECT_EQ(saveSettings(db, {{"retention_days", 30.0}})["retention_days"], 30);
    EXPECT_EQ(readSettings(db)["retention_days"], 30);
}

}  // namespace
}  // namespace zivo::memory
