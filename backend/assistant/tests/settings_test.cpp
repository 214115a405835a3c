/*
 * Checks spoken settings, which take effect in two ways: some are sent to the app as an
 * app_action, while the AI switch is stored in the fixture's preferences. The table covers
 * wordings for the app's settings, and the single tests cover a setting that voice may turn off
 * but not on, the settings window, and the replies given when no model key is present.
 */
#include <gtest/gtest.h>

#include "backend/assistant/tests/turn_fixture.h"

namespace zivo::assistant {
namespace {

struct SettingCase {
    const char* said;
    const char* name;  // "" when nothing changes in the app
    const char* value;
};

class SpokenSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SpokenSetting, AnswersTheAppSetting) {
    testing::TurnFixture f;
    const Json r = f.turn(GetParam().said);
    // The whole object is compared, so an extra or missing key in app_action fails the case.
    const Json expected{{"kind", "setting"}, {"name", GetParam().name}, {"value", GetParam().value}};
    EXPECT_EQ(r["app_action"], expected) << r.dump();
    EXPECT_EQ(r["agents"], Json::array({"Settings"}));
    EXPECT_FALSE(r.contains("understood"));
}

// Many wordings lead to a few names and values. A voice's name becomes a gender ("Eric" gives
// male, "Jessica" gives female), with a straight or a curly apostrophe. The wake word and
// hands-free mode are one setting. "unmute" must give "on" although it contains "mute".
INSTANTIATE_TEST_SUITE_P(Table, SpokenSetting,
                         ::testing::Values(SettingCase{"use Eric's voice", "voice", "male"},
                                           SettingCase{"change your voice to the woman", "voice", "female"},
                                           SettingCase{"speak as Jessica’s voice", "voice", "female"},
                                           SettingCase{"turn off speak replies", "speak_replies", "off"},
                                           SettingCase{"unmute your replies", "speak_replies", "on"},
                                           SettingCase{"hide the wave", "voice_wave", "off"},
                                           SettingCase{"show voice waveform", "voice_wave", "on"},
                                           SettingCase{"turn the top screen wave on", "voice_wave", "on"},
                                           SettingCase{"turn hands-free mode off", "hands_free", "off"},
                                           SettingCase{"disable my wake word", "hands_free", "off"},
                                           SettingCase{"enable start zivo at login", "launch_at_login", "on"},
                                           SettingCase{"switch off opening on login", "launch_at_login", "off"},
                                           SettingCase{"turn off private speech", "private_speech", "off"}));

TEST(Settings, PrivateSpeechIsNeverSwitchedOnByVoice) {
    testing::TurnFixture f;
    // The opposite command, "turn off private speech", is accepted in the table above; only
    // switching on is refused.
    const Json r = f.turn("turn on private speech");
    EXPECT_EQ(r["reply"], "For your privacy, turn that on yourself in Zivo’s voice settings.");
    // The refusal must leave no trace in any of the three places: no action for the app, no
    // preference change in the reply and nothing stored.
    EXPECT_FALSE(r.contains("app_action"));
    EXPECT_FALSE(r.contains("set_preference"));
    EXPECT_TRUE(f.preferences.empty());
}

TEST(Settings, OpensVoiceSettings) {
    testing::TurnFixture f;
    const Json r = f.turn("open the zivo voice settings");
    EXPECT_EQ(r["reply"], "Opening voice settings…");
    EXPECT_EQ(r["app_action"], (Json{{"kind", "open_settings"}}));
}

TEST(Settings, AiSwitchIsStoredAndNamesSettings) {
    testing::TurnFixture f;
    Json r = f.turn("turn off the AI helpers");
    EXPECT_EQ(r["reply"], "AI helpers are off.");
    // The new value is found in the stored preferences, and the reply carries no set_preference
    // for the caller to apply.
    EXPECT_EQ(f.preferences["ai_enabled"], false);
    EXPECT_EQ(r["agents"], Json::array({"Settings"}));
    EXPECT_FALSE(r.contains("set_preference"));

    // Without a model key, switching on tells the user what is missing.
    r = f.turn("enable chatgpt");
    // The switch is stored as on even though the key is missing, so the reply asks for the key
    // instead of confirming that the helpers are on.
    EXPECT_EQ(f.preferences["ai_enabled"], true);
    EXPECT_EQ(r["reply"], "Add your OpenAI key in Settings → API keys to turn on AI helpers.");
}

TEST(Settings, HelperQuestionDescribesInactiveHelpers) {
    testing::TurnFixture f;
    // This question is answered by the rules, so it works without a model key and names the same
    // missing key as the switch does.
    const Json r = f.turn("what helpers do you have");
    EXPECT_EQ(r["action"], "helpers");
    EXPECT_EQ(r["reply"],
              "My AI helpers are not active. Add your OpenAI key in Settings → API keys to turn on AI helpers.");
}

}  // namespace
}  // namespace zivo::assistant
