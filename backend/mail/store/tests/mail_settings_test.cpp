/*
 * Pins the rules for mail settings as plain functions, with no database involved. One side lays
 * stored text over the defaults; the other checks a requested change and yields either the
 * accepted values or one refusal sentence.
 */
#include "backend/mail/store/mail_settings.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

using nlohmann::json;

// Stored values are JSON text: "4" becomes the number 4, while "not json" cannot be parsed and
// leaves the default, true. A stored key that is no longer a setting is dropped, and settings
// without a stored value keep their defaults.
TEST(MailSettings, StoredValuesOverlayTheDefaults) {
    const json settings = overlaySettings({{"poll_minutes", "4"}, {"notify", "not json"}, {"retired_key", "1"}});
    EXPECT_EQ(settings["poll_minutes"], 4);
    EXPECT_EQ(settings["notify"], true);
    EXPECT_FALSE(settings.contains("retired_key"));
    EXPECT_EQ(settings["briefing_time"], "08:30");
    EXPECT_EQ(settings["ai_daily_cap"], 150);
}

TEST(MailSettings, AcceptsValuesAtTheirLimitsAndTrimsText) {
    const SettingsChange change = checkSettingsChange(json{{"poll_minutes", 5},
                                                           {"ai_daily_cap", 0},
                                                           {"briefing_time", " 23:59 "},
                                                           {"apple_launch", true},
                                                           {"microsoft_client_id", "  abc-123  "}});
    ASSERT_FALSE(change.refusal) << *change.refusal;
    // Comparing the whole object also proves that the accepted change holds just the keys that
    // were sent, with no defaults filled in.
    EXPECT_EQ(change.accepted, json({{"poll_minutes", 5},
                                     {"ai_daily_cap", 0},
                                     {"briefing_time", "23:59"},
                                     {"apple_launch", true},
                                     {"microsoft_client_id", "abc-123"}}));
}

// The type counts as well as the value: true and 3.0 are refused for poll_minutes because it takes
// a JSON integer. The last case pairs a valid notify with an unknown key, and the whole change
// still ends in a refusal.
TEST(MailSettings, RefusesTheWholeChangeWithTheKeysSentence) {
    const std::pair<json, std::string> cases[] = {
        {{{"use_ai", 1}}, "use_ai must be on or off."},
        {{{"briefing", "yes"}}, "briefing must be on or off."},
        {{{"poll_minutes", 1}}, "Check mail every 2 to 5 minutes."},
        {{{"poll_minutes", 6}}, "Check mail every 2 to 5 minutes."},
        {{{"poll_minutes", true}}, "Check mail every 2 to 5 minutes."},
        {{{"poll_minutes", 3.0}}, "Check mail every 2 to 5 minutes."},
        {{{"ai_daily_cap", 2001}}, "The daily AI limit must be 0 to 2000."},
        {{{"ai_daily_cap", -1}}, "The daily AI limit must be 0 to 2000."},
        {{{"briefing_time", "24:00"}}, "Use a time like 08:30."},
        {{{"briefing_time", "8:30"}}, "Use a time like 08:30."},
        {{{"google_client_id", "two words"}}, "google_client_id must be one line of text."},
        {{{"google_client_secret", "a\nb"}}, "google_client_secret must be one line of text."},
        {{{"microsoft_client_id", std::string(301, 'x')}}, "microsoft_client_id must be one line of text."},
        {{{"microsoft_client_id", 7}}, "microsoft_client_id must be one line of text."},
        {{{"notify", false}, {"volume", 3}}, "Unknown mail setting: volume"},
    };
    for (const auto& [changes, sentence] : cases) {
        const SettingsChange change = checkSettingsChange(changes);
        // The case is printed on failure because the loop would otherwise not show which row
        // broke.
        ASSERT_TRUE(change.refusal) << changes;
        EXPECT_EQ(*change.refusal, sentence) << changes;
    }
}

}  // namespace
}  // namespace zivo::mail
