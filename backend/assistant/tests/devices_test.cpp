/*
 * Covers the demo devices through whole turns: switching them, asking for their state, naming an
 * unknown one and using them while their skill is off. The tests compare the spoken reply and,
 * where something should or should not change, the stored state as well. A fixture keeps its state
 * between turns, so one turn can prepare the next.
 */
#include <gtest/gtest.h>

#include "backend/assistant/tests/turn_fixture.h"

namespace zivo::assistant {
namespace {

using testing::TurnFixture;

// A sentence, its reply and the state of the three devices after it.
struct SwitchCase {
    const char* said;
    const char* reply;
    bool lamp, living, speaker;  // states afterwards; everything starts off
};

class DeviceSwitch : public ::testing::TestWithParam<SwitchCase> {};

// Checking all three devices shows that the ones not named were left alone.
TEST_P(DeviceSwitch, SetsTheNamedDevices) {
    TurnFixture f;
    const Json r = f.turn(GetParam().said);
    EXPECT_EQ(r["reply"], GetParam().reply);
    EXPECT_EQ(r["action"], "devices");
    EXPECT_EQ(r["agents"], Json::array({"Settings"}));
    EXPECT_EQ(f.deviceOn("Desk lamp"), GetParam().lamp);
    EXPECT_EQ(f.deviceOn("Living room lights"), GetParam().living);
    EXPECT_EQ(f.deviceOn("Bedroom speaker"), GetParam().speaker);
}

// "all the lights" takes in the desk lamp but not the speaker. The last row switches off lights
// that were off already, and the reply still names them: it lists the devices addressed, not those
// that changed. Capitals, a full stop and "please" make no difference.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceSwitch,
    ::testing::Values(
        SwitchCase{"turn on the desk lamp", "Desk lamp turned on in the demo.", true, false, false},
        SwitchCase{"Switch on DESK LAMP.", "Desk lamp turned on in the demo.", true, false, false},
        SwitchCase{"turn the bedroom speaker on please", "Bedroom speaker turned on in the demo.", false, false, true},
        SwitchCase{"turn on all the lights", "Desk lamp, Living room lights turned on in the demo.", true, true, false},
        SwitchCase{"switch off all lights!", "Desk lamp, Living room lights turned off in the demo.", false, false,
                   false}));

// A switching phrase with an unknown name is answered with the choices and not passed over in
// silence, but it still counts as not understood.
TEST(Devices, UnknownDeviceListsTheDemoDevices) {
    TurnFixture f;
    const Json r = f.turn("turn on the garage");
    EXPECT_EQ(r["reply"],
              "I can control these demo devices: Desk lamp, Living room lights, Bedroom speaker. Which one?");
    EXPECT_EQ(r["understood"], false);
}

// The reply names the sentence that turns the skill back on. The final check matters most: the
// lamp must not have been switched behind the refusal.
TEST(Devices, SwitchedOffSkillChangesNothing) {
    TurnFixture f;
    f.switchOff("devices");
    const Json r = f.turn("turn on the desk lamp");
    EXPECT_EQ(r["reply"], "The Demo devices skill is off. Say “turn on the Demo devices skill” to use it.");
    EXPECT_EQ(r["action"], "skill_off");
    EXPECT_EQ(r["understood"], false);
    EXPECT_FALSE(f.deviceOn("Desk lamp"));
}

class DeviceStatus : public ::testing::TestWithParam<const char*> {};

TEST_P(DeviceStatus, TellsEachDevice) {
    TurnFixture f;
    // One device is switched on first, so that the expected sentence holds both an "on" and an
    // "off".
    f.turn("turn on the desk lamp");
    const Json r = f.turn(GetParam());
    EXPECT_EQ(r["reply"], "Demo devices: Desk lamp is on. Living room lights is off. Bedroom speaker is off.");
    EXPECT_EQ(r["action"], "devices");
}

// "show devices" would otherwise be taken as a search of the notes for "devices".
INSTANTIATE_TEST_SUITE_P(Table, DeviceStatus,
                         ::testing::Values("device status", "list devices", "show devices", "what devices do I have?"));

}  // namespace
}  // namespace zivo::assistant
