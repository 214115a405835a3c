/*
 * Pins the plain rule functions around a turn: what goes into the history, what the settings
 * report, how helpers are named, when a pending question still counts, and what a Mac action does
 * to the context and the reply. The functions are called directly with values and need no fakes.
 * Where there are many cases a table lists them, so a new rule usually means a new row.
 */
#include "app/assistant/assistant_settings.h"
#include "app/assistant/chat_entry.h"
#include "app/assistant/control_caption.h"
#include "app/assistant/follow_up.h"
#include "app/assistant/helper_label.h"
#include "app/assistant/mac_action_rules.h"

#include <gtest/gtest.h>

namespace zivo::assistant {
namespace {

// Leaves the third field, the agent, unset. Entries with an agent, such as "Planner", are written
// out in full where they are needed.
ChatEntry line(const char* who, const QString& text) {
    return {QString::fromLatin1(who), text, std::nullopt};
}

TEST(History, SendsTheLastSixYouAndZivoLinesOnly) {
    struct Case {
        int lines;  // alternating "You" and "Zivo" lines, numbered from 1
        std::vector<int> sent;
    };
    const Case cases[] = {{0, {}}, {3, {1, 2, 3}}, {6, {1, 2, 3, 4, 5, 6}}, {7, {2, 3, 4, 5, 6, 7}}};
    for (const Case& c : cases) {
        std::vector<ChatEntry> log;
        for (int i = 1; i <= c.lines; ++i) log.push_back(line(i % 2 ? "You" : "Zivo", QString::number(i)));
        Json expected = Json::array();
        for (int i : c.sent) expected.push_back({{"who", i % 2 ? "You" : "Zivo"}, {"text", std::to_string(i)}});
        EXPECT_EQ(historyOf(log), expected) << c.lines;
    }
    // "Remote" and "Notice" lines never go, and agents are left out.
    const std::vector<ChatEntry> log = {
        line("Remote", "Phone: opened"), {"Zivo", "Hi", "Planner"}, line("Notice", "Saved")};
    // The Planner entry itself is sent, but only its speaker and text, without a key for the
    // agent.
    EXPECT_EQ(historyOf(log), Json::parse(R"([{"who": "Zivo", "text": "Hi"}])"));
}

TEST(ChatLog, KeepsTheLastEight) {
    std::vector<ChatEntry> log;
    // Eleven messages go in one at a time and the oldest give way: 11 less 8 leaves out 1 to 3, so
    // "4" is at the front.
    for (int i = 1; i <= 11; ++i) addMessage(log, line("You", QString::number(i)));
    // Stops the test on a wrong size, because front() and back() on an empty log would be
    // undefined.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log.front().text, "4");
    EXPECT_EQ(log.back().text, "11");
}

TEST(AssistantSettings, OneSwitchPerKeyInTheBackendsOrder) {
    struct Case {
        const char* name;
        SettingsInputs in;
        const char* expected;
    };
    SettingsInputs quiet;
    quiet.speakReplies = false;
    quiet.showVoiceHud = false;
    quiet.voiceGender = "male";
    SettingsInputs wake;
    wake.voiceOn = true;
    wake.loginItem = {{"enabled", true}};
    wake.allowPrivateSpeech = true;
    // Starts as a copy of `wake`, so the change of hands_free to "off" comes from the talk mode,
    // while private_speech stays "on".
    SettingsInputs talk = wake;
    talk.mode = "talk";
    // The text "true" is not the boolean true, so launch_at_login has to read "off".
    talk.loginItem = {{"enabled", "true"}};
    SettingsInputs control;
    control.voiceOn = true;
    control.mode = "control";
    SettingsInputs controlHandsFreeOff = control;
    controlHandsFreeOff.handsFreePreference = false;
    // The preference alone does not switch hands-free on: with voice off it still reports "off".
    SettingsInputs wakeButOff;
    wakeButOff.handsFreePreference = true;
    const Case cases[] = {
        {"defaults",
         {},
         R"({"speak_replies":"on","voice":"female","voice_wave":"on","hands_free":"off","launch_at_login":"off","private_speech":"off"})"},
        {"quiet", quiet,
         R"({"speak_replies":"off","voice":"male","voice_wave":"off","hands_free":"off","launch_at_login":"off","private_speech":"off"})"},
        {"wake", wake,
         R"({"speak_replies":"on","voice":"female","voice_wave":"on","hands_free":"on","launch_at_login":"on","private_speech":"on"})"},
        {"talk", talk,
         R"({"speak_replies":"on","voice":"female","voice_wave":"on","hands_free":"off","launch_at_login":"off","private_speech":"on"})"},
        {"control", control,
         R"({"speak_replies":"on","voice":"female","voice_wave":"on","hands_free":"on","launch_at_login":"off","private_speech":"off"})"},
        {"control, hands-free stored off", controlHandsFreeOff,
         R"({"speak_replies":"on","voice":"female","voice_wave":"on","hands_free":"off","launch_at_login":"off","private_speech":"off"})"},
        {"listening off", wakeButOff,
         R"({"speak_replies":"on","voice":"female","voice_wave":"on","hands_free":"off","launch_at_login":"off","private_speech":"off"})"},
    };
    // Compares the dumped text and not the objects, which makes the order of the keys part of the
    // expectation.
    for (const Case& c : cases) EXPECT_EQ(assistantSettings(c.in).dump(), c.expected) << c.name;
}

TEST(HelperLabel, PlannerLeadsTheOthers) {
    struct Case {
        QStringList agents;
        QString label;
    };
    // Planner moves to the front from wherever it stands and the others keep their order after the
    // arrow. Alone it gets no arrow.
    const Case cases[] = {
        {{}, ""},
        {{"Web"}, "Web"},
        {{"Notes", "Web"}, "Notes, Web"},
        {{"Planner"}, "Planner"},
        {{"Web", "Planner", "Mac"}, "Planner → Web, Mac"},
    };
    for (const Case& c : cases) EXPECT_EQ(helperLabel(c.agents), c.label) << c.agents.join(',').toStdString();
}

TEST(PendingForRequest, OnlyInsideTheFollowUpWindow) {
    const Instant now{std::chrono::seconds(1'800'000'000)};
    const std::optional<QString> note = QStringLiteral("note_content");
    struct Case {
        std::optional<QString> pending;
        std::optional<Instant> until;
        Json expected;
    };
    // The end itself is outside the window: one second ahead keeps the pending kind, while an end
    // equal to `now` gives null. Without an end nothing is pending, even if a kind is stored.
    const Case cases[] = {
        {note, now + std::chrono::seconds(1), "note_content"},
        {note, now + kFollowUpWindow, "note_content"},
        {note, now, nullptr},
        {note, now - std::chrono::seconds(1), nullptr},
        {note, std::nullopt, nullptr},
        {std::nullopt, now + std::chrono::seconds(10), nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(pendingForRequest(c.pending, c.until, now), c.expected);
}

TEST(MacActionRules, ContextAppRepliesAndInformationalKinds) {
    struct Case {
        const char* action;
        bool success;
        std::optional<QString> context;
        QString reply;
        bool info;
        // The browser the host's answer names.
        const char* usedApp = nullptr;
    };
    // The app in context before each action. Rows that expect it again show that a failure, or an
    // action that only asks, leaves the context alone, while an empty expectation means the
    // context is forgotten.
    const std::optional<QString> before = QStringLiteral("Notes");
    // The app named in the host's answer beats the requested one: Firefox asked for and Chromium
    // used gives "Chromium". A web search forgets the context if the answer names no app, even
    // when the request did.
    const Case cases[] = {
        {R"({"kind":"open_url","app_name":"Firefox"})", true, "Firefox", "Opened.", false},
        {R"({"kind":"web_search","app_name":"Netscape"})", true, std::nullopt, "Opened.", false},
        {R"({"kind":"web_search","app_name":"Safari"})", true, std::nullopt, "Opened.", false},
        {R"({"kind":"web_search","app_name":"Safari"})", true, "Chromium", "Opened.", false, "Chromium"},
        {R"({"kind":"web_search"})", true, "Chromium", "Opened.", false, "Chromium"},
        {R"({"kind":"open_url","app_name":"Firefox"})", true, "Chromium", "Opened.", false, "Chromium"},
        {R"({"kind":"open_url","app_name":"Firefox"})", false, before, "Of course. Opened.", false, "Chromium"},
        {R"({"kind":"open_url","app_name":"Google Chrome"})", true, "Google Chrome", "Opened.", false},
        {R"({"kind":"quit_app","app":"music"})", true, std::nullopt, "Opened.", false},
        {R"({"kind":"quit_app","app":"music"})", false, before, "Of course. Opened.", false},
        {R"({"kind":"open_folder"})", true, "the file manager", "Folder open.", false},
        {R"({"kind":"open_app","app":"finder"})", true, "the file manager", "Opened.", false},
        {R"({"kind":"open_app","app":"settings"})", true, "Settings", "Opened.", false},
        {R"({"kind":"open_app","app":"calculator"})", true, "Calculator", "Opened.", false},
        {R"({"kind":"open_app","app":"weird"})", true, std::nullopt, "Opened.", false},
        {R"({"kind":"type_text","app_name":"TextEdit"})", true, "TextEdit", "Typed.", false},
        {R"({"kind":"shortcut","app":"safari"})", true, "Firefox", "Done.", false},
        {R"({"kind":"shortcut","app":"safari"})", false, before, "Of course. Opened.", false},
        {R"({"kind":"battery"})", true, before, "Opened.", true},
        {R"({"kind":"volume","action":"get"})", true, before, "Opened.", true},
        {R"({"kind":"volume","action":"up"})", true, before, "Opened.", false},
    };
    for (const Case& c : cases) {
        const Json action = Json::parse(c.action);
        // Each row gets the same message, so differences in the reply come from the rules. Success
        // drops the "Of course." lead-in or uses a fixed text such as "Typed.", and failure passes
        // the message on whole.
        Json outcome = {{"success", c.success}, {"message", "Of course. Opened."}};
        // Added only when a row names a browser, so the other rows test an outcome without the key
        // and not one holding null.
        if (c.usedApp != nullptr) outcome["app"] = c.usedApp;
        EXPECT_EQ(appContextAfterAction(before, action, outcome), c.context) << c.action;
        EXPECT_EQ(conciseMacReply(action, outcome), c.reply) << c.action;
        EXPECT_EQ(isInfoAction(action), c.info) << c.action;
    }
    // A null action must count as not informational and must not throw.
    EXPECT_FALSE(isInfoAction(Json()));
}

TEST(ShortLineAndCaption, CutByUserPerceivedCharacters) {
    EXPECT_EQ(shortLine(QString(60, u'x'), 60), QString(60, u'x'));
    // The ellipsis counts towards the limit: 61 characters become 59 plus one, which makes 60.
    EXPECT_EQ(shortLine(QString(61, u'x'), 60), QString(59, u'x') + QStringLiteral("…"));
    EXPECT_EQ(shortLine(QStringLiteral("  a \n\t b  "), 60), "a b");
    // The first three characters are "ab " and the space at the cut goes too, so the result is
    // shorter than the limit.
    EXPECT_EQ(shortLine(QStringLiteral("ab cd"), 4), "ab…");
    EXPECT_EQ(controlCaption(true, "Opened Safari.", Json::object()), "✓ Opened Safari.");
    // A failure shows the host's message even for typing; the typed text is quoted only after
    // success.
    EXPECT_EQ(controlCaption(false, "No.", Json::parse(R"({"kind":"type_text","text":"hi"})")), "✗ No.");
    EXPECT_EQ(controlCaption(true, "Typed.", Json::parse(R"({"kind":"type_text","text":"hello  there"})")),
              "✓ Typed “hello there”");
}

}  // namespace
}  // namespace zivo::assistant
