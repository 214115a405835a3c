/*
 * Checks settingsFollowUp as a table: each case changes at most one field from the defaults and
 * names who should hear of it. Separate checks cover the first settings and a host without desktop
 * views, which the table leaves out.
 */
#include "app/main/reminders/settings_follow_up.h"

#include <gtest/gtest.h>

#include <functional>

namespace zivo::reminders {
namespace {

// Starts from default fields, so a case differs from BuddySettings() only in what `change` sets.
BuddySettings with(const std::function<void(BuddySettings::Fields&)>& change) {
    BuddySettings::Fields fields;
    change(fields);
    return BuddySettings(fields);
}

struct Case {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(BuddySettings::Fields&)> change;
    SettingsFollowUp expected;
};

class SettingsFollowUpTest : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsFollowUpTest, AfterDefaults) {
    // Always with desktop views, so a change of showRunner can reach the host.
    EXPECT_EQ(settingsFollowUp(BuddySettings(), with(GetParam().change), true), GetParam().expected);
}

// In the expected values {true, {}} means the speaker alone, {false, false} means the host alone
// is told the buddy is hidden, and {} means neither.
INSTANTIATE_TEST_SUITE_P(
    Changes, SettingsFollowUpTest,
    ::testing::Values(Case{"Nothing", [](auto&) {}, {}},
                      Case{"VoiceOff", [](auto& f) { f.voiceOn = false; }, {true, {}}},
                      Case{"Voice", [](auto& f) { f.voiceId = QStringLiteral("v"); }, {true, {}}},
                      Case{"Character", [](auto& f) { f.character = BuddyCharacter::girl; }, {true, {}}},
                      Case{"Volume", [](auto& f) { f.volume = 0.5; }, {true, {}}},
                      Case{"Pitch", [](auto& f) { f.voicePitch = 1.0; }, {true, {}}},
                      Case{"Rate", [](auto& f) { f.voiceRate = 0.3; }, {true, {}}},
                      Case{"UserName", [](auto& f) { f.userName = QStringLiteral("Ada"); }, {true, {}}},
                      Case{"BuddyName", [](auto& f) { f.name = QStringLiteral("Pip"); }, {true, {}}},
                      Case{"RunnerHidden", [](auto& f) { f.showRunner = false; }, {false, false}},
                      Case{"SoundsOnlyTellNobody", [](auto& f) { f.soundsOn = false; }, {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(SettingsFollowUpFirstTest, TheFirstSettingsGoToTheSpeakerAndWithDesktopViewsToTheHost) {
    // The second true is the default showRunner, passed on to the host.
    EXPECT_EQ(settingsFollowUp(std::nullopt, BuddySettings(), true), (SettingsFollowUp{true, true}));
    EXPECT_EQ(settingsFollowUp(std::nullopt, BuddySettings(), false), (SettingsFollowUp{true, {}}));
    // showRunner does change, but without desktop views there is no host to tell, and the speaker
    // does not depend on it.
    EXPECT_EQ(settingsFollowUp(BuddySettings(), with([](auto& f) { f.showRunner = false; }), false),
              SettingsFollowUp{});
}

}  // namespace
}  // namespace zivo::reminders
