#include "backend/mac_actions/mac_manager.h"

#include "backend/mac_actions/tests/fake_apps.h"

namespace zivo::mac_actions {
namespace {

using testing::expectParse;
using testing::ParseCase;
using testing::WithFakeApps;

class MacManager : public WithFakeApps {};

TEST_F(MacManager, StatusQuestions) {
    const auto status = [](const char* kind, const char* reply) {
        return std::string(R"({"reply":")") + reply + R"(","mac_action":{"kind":")" + kind + "\"}}";
    };
    const std::string apps = status("running_apps", "Checking your apps…");
    const std::string battery = status("battery", "Checking the battery…");
    const std::string storage = status("storage", "Checking storage…");
    const std::string network = status("network", "Checking the network…");
    const std::string mac = status("mac_status", "Checking your computer…");
    expectParse({
        {"What apps are running right now?", {}, apps},
        {"which apps open", {}, apps},
        {"show my open apps", {}, apps},
        {"running apps", {}, apps},
        {"What\u2019s my battery level?", {}, battery},
        {"battery", {}, battery},
        {"how much battery is left", {}, battery},
        {"check the battery", {}, battery},
        {"How much disk space do I have left?", {}, storage},
        {"free space", {}, storage},
        {"how full is my mac", {}, storage},
        {"how full is my computer", {}, storage},
        {"wi-fi status", {}, network},
        {"am i connected to the internet", {}, network},
        {"what wifi am i on", {}, network},
        {"show my network", {}, network},
        {"computer status", {}, mac},
        {"How's my Mac doing?", {}, mac},
        {"check my computer", {}, mac},
        {"status report", {}, mac},
        {"what apps do i like", {}, "null"},
    });
}

TEST_F(MacManager, VolumeAndBrightness) {
    const auto volume = [](const char* action, const char* reply) {
        return std::string(R"({"reply":")") + reply + R"(","mac_action":{"kind":"volume","action":")" + action + "\"}}";
    };
    const auto brightness = [](const char* direction) {
        return std::string(R"({"reply":"Changing brightness…","mac_action":{"kind":"brightness","direction":")") +
               direction + "\"}}";
    };
    const std::string set30 =
        R"({"reply":"Setting the volume…","mac_action":{"kind":"volume","action":"set","level":30}})";
    expectParse({
        {"set volume to 30", {}, set30},
        {"Set the volume 30%", {}, set30},
        {"volume to 30 percent", {}, set30},
        {"turn the volume to 30", {}, set30},
        {"set volume to 250",
         {},
         R"({"reply":"Setting the volume…","mac_action":{"kind":"volume","action":"set","level":100}})"},
        {"set volume to 0",
         {},
         R"({"reply":"Setting the volume…","mac_action":{"kind":"volume","action":"set","level":0}})"},
        {"set volume to 1000", {}, "null"},
        {"turn the volume up", {}, volume("up", "Changing the volume…")},
        {"volume down", {}, volume("down", "Changing the volume…")},
        {"turn down the volume", {}, volume("down", "Changing the volume…")},
        {"louder", {}, volume("up", "Changing the volume…")},
        {"softer", {}, volume("down", "Changing the volume…")},
        {"mute", {}, volume("mute", "Changing the sound…")},
        {"unmute the sound", {}, volume("unmute", "Changing the sound…")},
        {"mute the computer", {}, volume("mute", "Changing the sound…")},
        {"what's the volume", {}, volume("get", "Checking the volume…")},
        {"volume", {}, volume("get", "Checking the volume…")},
        {"current volume level", {}, volume("get", "Checking the volume…")},
        {"turn brightness up", {}, brightness("up")},
        {"brightness down", {}, brightness("down")},
        {"turn up the brightness", {}, brightness("up")},
        {"make the screen brighter", {}, brightness("up")},
        {"make screen darker", {}, brightness("down")},
        {"raise brightness", {}, brightness("up")},
        {"reduce the brightness", {}, brightness("down")},
    });
}

TEST_F(MacManager, DoNotDisturb) {
    const std::string on = R"({"reply":"Changing Do Not Disturb…","mac_action":{"kind":"focus","on":true}})";
    const std::string off = R"({"reply":"Changing Do Not Disturb…","mac_action":{"kind":"focus","on":false}})";
    expectParse({
        {"turn on do not disturb", {}, on},
        {"switch off focus", {}, off},
        {"turn dnd on", {}, on},
        {"switch focus mode off", {}, off},
        {"do not disturb on", {}, on},
        {"dnd off", {}, off},
        {"enable focus", {}, on},
        {"disable do not disturb", {}, off},
    });
}

TEST_F(MacManager, HideKeepsTheSpokenNameInLowerCase) {
    expectParse({
        {"Hide Slack", {}, R"({"reply":"Hiding that app…","mac_action":{"kind":"hide_app","app_name":"slack"}})"},
        {"hide the Visual Studio Code",
         {},
         R"({"reply":"Hiding that app…","mac_action":{"kind":"hide_app","app_name":"visual studio code"}})"},
        // The assistant's own wave belongs to the settings rules.
        {"hide the wave", {}, "null"},
        {"hide voice wave", {}, "null"},
        {"hide waveform", {}, "null"},
        {"hide it", {}, "null"},
        {"hide this app", {}, "null"},
        // "hide app" is the editing shortcut instead.
        {"hide app",
         {"TextEdit"},
         R"({"reply":"Working in TextEdit…","mac_action":{"kind":"shortcut","key":"command h","app_name":"TextEdit"}})"},
    });
}

TEST(MacManagerDirect, NeedsTheWholeText) {
    EXPECT_FALSE(parseMacManager("please mute"));
    EXPECT_FALSE(parseMacManager("mute now"));
    EXPECT_TRUE(parseMacManager("mute"));
}

}  // namespace
}  // namespace zivo::mac_actions
