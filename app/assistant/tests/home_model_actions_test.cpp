/*
 * Checks how the home model carries out app actions, mail actions and memory commands on the fakes
 * of the home fixture. Each test scripts the fakes, runs one of the model's tasks to its end, and
 * compares the returned JSON or sentence with the state, preferences and calls left behind. The
 * clock stands at 16:58 on 10 March 2026, which the expected reminder times depend on. Steps
 * within a test share one model, so later expectations build on earlier steps.
 */
#include "app/assistant/testing/home_model_seed.h"
#include "app/assistant/tests/home_fixture.h"

namespace zivo::assistant {
namespace {

using zivo::testing::ScriptedReply;

Json setting(const char* name, const char* value) {
    return Json{{"kind", "setting"}, {"name", name}, {"value", value}};
}

class AppActionTest : public HomeTest {};

// Covers supported settings, refused ones, an unknown setting and an unknown kind; the last two
// get the same sentence.
TEST_F(AppActionTest, SettingsSwitchAndAnswer) {
    struct Case {
        Json action;
        Json outcome;
    };
    // Replies start switched on, so that switching them off is a visible change.
    HomeModelSeed::seed(*model, [](HomeState& s) { s.speakReplies = true; });
    const Case cases[] = {
        {setting("speak_replies", "off"), outcome(true, "Spoken replies are off.")},
        {setting("voice", "female"), outcome(true, "The voice follows your buddy.")},
        {setting("voice_wave", "no"), outcome(true, "The voice wave is hidden.")},
        {setting("private_speech", "on"), outcome(false, "Turn that on in voice settings.")},
        {setting("warp", "on"), outcome(false, "That Zivo setting isn’t supported.")},
        {Json{{"kind", "teleport"}}, outcome(false, "That Zivo setting isn’t supported.")},
        {Json{{"kind", "open_settings"}}, outcome(true, "Voice settings are open.")},
    };
    // The cases run in order on one model; the checks below see their combined effect.
    for (const Case& c : cases) EXPECT_EQ(run(model->performAppAction(c.action)), c.outcome) << c.action.dump();
    EXPECT_FALSE(state().speakReplies);
    EXPECT_EQ(world.prefs.at("speak_replies"), false);
    EXPECT_FALSE(state().showVoiceHud);
    EXPECT_EQ(world.prefs.at("show_voice_hud"), false);
    // Exactly one host call: of all these actions, only the voice wave reaches the host's wave.
    EXPECT_EQ(host.argumentsOf("setHUD"), std::vector<Json>{Json(false)});
    // Seven actions lead to a single request to open a room.
    EXPECT_EQ(rooms, QStringList{"voice"});

    // Any value but "on" is off; "on" turns each back on.
    EXPECT_EQ(run(model->performAppAction(setting("speak_replies", "On"))), outcome(true, "Spoken replies are off."));
    EXPECT_EQ(run(model->performAppAction(setting("speak_replies", "on"))), outcome(true, "Spoken replies are on."));
    EXPECT_EQ(run(model->performAppAction(setting("voice_wave", "on"))), outcome(true, "The voice wave is showing."));
    EXPECT_TRUE(state().speakReplies);
    EXPECT_TRUE(state().showVoiceHud);
}

TEST_F(AppActionTest, TheVoiceWaveIsKeptWhenTheHostHasNoWave) {
    // The host answers that it has no such method, yet the setting must still succeed and be
    // saved.
    host.script("setHUD", {hostNotImplemented()});
    EXPECT_EQ(run(model->performAppAction(setting("voice_wave", "off"))), outcome(true, "The voice wave is hidden."));
    EXPECT_FALSE(state().showVoiceHud);
    EXPECT_EQ(world.prefs.at("show_voice_hud"), false);
}

TEST_F(AppActionTest, HandsFreeIsRememberedAndVoiceControlKeepsRunning) {
    // Starts in a running voice control session, which switching hands-free off must not end or
    // change to another mode.
    HomeModelSeed::seed(*model, [](HomeState& s) {
        s.voiceOn = true;
        s.mode = QStringLiteral("control");
    });
    EXPECT_EQ(run(model->performAppAction(setting("hands_free", "off"))), outcome(true, "Hands-free is off."));
    EXPECT_EQ(world.prefs.at("hands_free_enabled"), false);
    EXPECT_EQ(state().mode, "control");
    EXPECT_TRUE(state().voiceOn);
    // Only voiceOn is changed here, so switching hands-free on is tried with voice off.
    HomeModelSeed::seed(*model, [](HomeState& s) { s.voiceOn = false; });
    EXPECT_EQ(run(model->performAppAction(setting("hands_free", "on"))),
              outcome(true, "Hands-free is on. Say Hi Zivo any time."));
    EXPECT_EQ(world.prefs.at("hands_free_enabled"), true);
}

// What counts is the state the host reports back, not the value that was asked for.
TEST_F(AppActionTest, LaunchAtLoginFollowsTheHostsAnswer) {
    struct Case {
        HostAnswer answer;
        const char* value;
        Json outcome;
        Json loginItem;  // afterwards
    };
    // A full answer: its status text becomes the message and the whole object becomes the stored
    // login item.
    const Json enabled = {{"supported", true}, {"enabled", true}, {"status", "Zivo starts when you log in."}};
    const Case cases[] = {
        {hostValue(enabled), "on", outcome(true, "Zivo starts when you log in."), enabled},
        {hostValue({{"supported", true}, {"enabled", true}}),
         "off",
         outcome(false, "Login item unchanged."),
         {{"supported", true}, {"enabled", true}}},
        {hostNotImplemented(),
         "on",
         outcome(false, "Start at login isn’t available here."),
         {{"supported", true}, {"enabled", true}}},
        {hostError("no session"),
         "on",
         outcome(false, "Start at login isn’t available here."),
         {{"supported", true}, {"enabled", true}}},
        {hostValue(Json::object()),
         "on",
         outcome(false, "Start at login isn’t available here."),
         {{"supported", true}, {"enabled", true}}},
    };
    // Order matters. The second case stores an answer without a status, and the three failing
    // cases after it must leave exactly that in place, even the one whose answer is an empty
    // object.
    for (const Case& c : cases) {
        native.script("setLaunchAtLogin", {c.answer});
        EXPECT_EQ(run(model->performAppAction(setting("launch_at_login", c.value))), c.outcome) << c.value;
        EXPECT_EQ(state().loginItem, c.loginItem);
    }
    // Index 1 is the second case, the only one that asks for "off".
    EXPECT_EQ(native.argumentsOf("setLaunchAtLogin")[1], (Json{{"enabled", false}}));
}

TEST_F(AppActionTest, PrivateSpeechOffGoesToTheBackend) {
    HomeModelSeed::seed(*model, [](HomeState& s) { s.allowPrivateSpeech = true; });
    // Replies are used in the order scripted: the first save is refused, the second is accepted.
    backend.script("/speech/settings", ScriptedReply::json(400, {{"error", "Speech settings are locked"}}));
    backend.script("/speech/settings", ScriptedReply::json(200, {{"allow_private_speech", false}}));

    const Json off = outcome(true, "Private notes will use the system voice.");
    // The action's outcome is the same for both tries; the refusal shows in the flag, which stays
    // on, and in the notice added to the chat.
    EXPECT_EQ(run(model->performAppAction(setting("private_speech", "off"))), off);
    EXPECT_TRUE(state().allowPrivateSpeech);
    EXPECT_EQ(state().messages.back(), (ChatEntry{"Notice", "Could not save speech preferences.", std::nullopt}));

    EXPECT_EQ(run(model->performAppAction(setting("private_speech", "off"))), off);
    EXPECT_FALSE(state().allowPrivateSpeech);
    // The request carries only the changed field.
    EXPECT_EQ(backend.requests().back().json, nlohmann::ordered_json::parse(R"({"allow_private_speech":false})"));
}

TEST_F(AppActionTest, AReminderActionAddsToTheUsersStore) {
    // No due field is given, so the time has to come from the text: 5pm is two minutes after the
    // fixed 16:58, hence "in 2 minutes".
    const Json added = run(model->performAppAction(
        {{"kind", "reminder"}, {"op", "add"}, {"text", "remind me to call mum at 5pm"}, {"title", "Call mum"}}));
    EXPECT_EQ(added, outcome(true, "Reminder set in 2 minutes."));
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_EQ(reminders.list()[0].title(), "Call mum");
    // An unknown op is refused with a sentence of its own, not the one for unsupported settings.
    EXPECT_EQ(run(model->performAppAction({{"kind", "reminder"}, {"op", "forget"}})),
              outcome(false, "That reminder request isn’t supported."));
}

// The main road: a typed request whose answer is a reminder action.
TEST_F(AppActionTest, ATypedReminderRequestEndsWithTheSpokenConfirmation) {
    backend.script("/assist/stream", ScriptedReply::lines({{{"type", "result"},
                                                            {"reply", "I'll remind you."},
                                                            {"app_action",
                                                             {{"kind", "reminder"},
                                                              {"op", "add"},
                                                              {"text", "remind me to water the plants at 6pm"},
                                                              {"title", "Water the plants"},
                                                              {"due", "2026-03-10T18:00"},
                                                              {"repeat", nullptr}}}}}));
    run(model->askZivo(QStringLiteral("remind me to water the plants at 6pm")));
    // The same sentence must reach the answer, the chat log and the host's speech.
    EXPECT_EQ(state().answer, "Reminder set at 6 PM.");
    EXPECT_EQ(state().messages.back(), (ChatEntry{"Zivo", "Reminder set at 6 PM.", std::nullopt}));
    EXPECT_EQ(host.argumentsOf("speak").at(0)["text"], "Reminder set at 6 PM.");
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_EQ(reminders.list()[0].title(), "Water the plants");
    // The stored time is the action's due value, in local time.
    EXPECT_EQ(reminders.list()[0].due(), *LocalDateTime::parse(u"2026-03-10T18:00"));
    EXPECT_EQ(state().orbFlash, "done");
}

// Runs mail actions against FakeMail, whose fields script the backend's answer and the native
// step.
class MailActionTest : public HomeTest {
protected:
    Json mailAction(Json fields) {
        fields["kind"] = "mail";
        return run(model->performMailAction(fields));
    }
    // Mail outcomes carry a private flag, and whole objects are compared, so the flag is checked
    // each time. Reminder outcomes have none and are compared with outcome() instead.
    static Json said(bool success, const char* message, bool privateText = false) {
        return Json{{"success", success}, {"message", message}, {"private", privateText}};
    }
};

TEST_F(MailActionTest, WithoutAConnectedAccountNothingIsAsked) {
    mail.isConnected = false;
    EXPECT_EQ(mailAction({{"op", "check"}}),
              said(false, "Mail isn’t connected yet. Open the Mail room to connect it."));
    // The refusal must come before either a check or a backend request.
    EXPECT_TRUE(mail.acted.empty());
    EXPECT_TRUE(mail.checks.empty());
}

TEST_F(MailActionTest, CheckingListsWithoutAnnouncing) {
    mail.answer = {{"reply", "Two new emails."}, {"private", true}};
    EXPECT_EQ(mailAction({{"op", "check"}, {"account", "imap:me@example.com"}}), said(true, "Two new emails.", true));
    // The single false means that mail was checked once, without announcing what is new.
    EXPECT_EQ(mail.checks, std::vector<bool>{false});
    // The backend is asked to "list", not "check", and the account is passed along.
    EXPECT_EQ(mail.acted.back(), (Json{{"op", "list"}, {"account", "imap:me@example.com"}}));

    // An empty answer falls back to "Done.", and the desktop mail error is left out while desktop
    // mail is disabled.
    mail.answer = Json::object();
    mail.desktopMailFailure = QStringLiteral("Mail is not running.");
    EXPECT_EQ(mailAction({{"op", "check"}}), said(true, "Done."));
    // With desktop mail enabled the same error is added after the reply.
    mail.isDesktopMailEnabled = true;
    EXPECT_EQ(mailAction({{"op", "check"}}), said(true, "Done. Mail is not running."));
}

// Sending needs three things at once: a held draft, the same id, and confirmed as the boolean
// true.
TEST_F(MailActionTest, OnlyTheHeldConfirmedDraftIsSent) {
    const char* none = "There is no reply waiting to be sent.";
    // Confirmed, but no draft is held yet.
    EXPECT_EQ(mailAction({{"op", "send"}, {"draft", 4}, {"confirmed", true}}), said(false, none));
    mail.heldDraft = Json{{"id", 4}};
    EXPECT_EQ(mailAction({{"op", "send"}, {"draft", 5}, {"confirmed", true}}), said(false, none));
    // The text "yes" does not count as a confirmation, and neither does a missing field in the
    // next case.
    EXPECT_EQ(mailAction({{"op", "send"}, {"draft", 4}, {"confirmed", "yes"}}), said(false, none));
    EXPECT_EQ(mailAction({{"op", "send"}, {"draft", 4}}), said(false, none));
    // Checked before the valid request, to show that none of the four refusals sent anything.
    EXPECT_EQ(mail.sends, 0);
    EXPECT_EQ(mailAction({{"op", "send"}, {"draft", 4}, {"confirmed", true}}), said(true, "Sent your reply to Sam."));
    EXPECT_EQ(mail.sends, 1);
}

TEST_F(MailActionTest, ReadingFetchesOnlyWhenMailIsStale) {
    mail.answer = {{"reply", "From Sam: lunch?"}, {"private", true}};
    // fetchedAt is unset, so mail counts as stale and is checked first.
    EXPECT_EQ(mailAction({{"op", "read"}}), said(true, "From Sam: lunch?", true));
    EXPECT_EQ(mail.checks.size(), 1u);
    // Exactly 120 seconds is still fresh: the number of checks stays at one.
    mail.fetchedAt = clock->nowInstant() - std::chrono::seconds(120);
    EXPECT_EQ(mailAction({{"op", "summary"}})["success"], true);
    EXPECT_EQ(mail.checks.size(), 1u);
    // One second more is stale and brings a second check.
    mail.fetchedAt = clock->nowInstant() - std::chrono::seconds(121);
    EXPECT_EQ(mailAction({{"op", "read"}})["success"], true);
    EXPECT_EQ(mail.checks.size(), 2u);
    // The native step runs once for each of the three actions, whether or not mail was fetched.
    EXPECT_EQ(mail.nativeRuns, 3);
}

TEST_F(MailActionTest, AFailedNativeStepSaysWhy) {
    mail.answer = {{"reply", "Marked as read."}};
    mail.nativeWorks = false;
    // With no desktop error to report, the backend's reply is used, but success is false.
    EXPECT_EQ(mailAction({{"op", "mark_read"}}), said(false, "Marked as read."));
    mail.desktopMailFailure = QStringLiteral("That works in the Mac app.");
    // A desktop error replaces the reply, here even with desktop mail disabled.
    EXPECT_EQ(mailAction({{"op", "mark_read"}}), said(false, "That works in the Mac app."));
    // The desktop error is still set, but a request that never reached the backend is reported
    // first.
    mail.actFails = true;
    EXPECT_EQ(mailAction({{"op", "mark_read"}}), said(false, "Could not reach the backend."));
}

TEST_F(MailActionTest, RemindingMakesTheBackendsReminder) {
    mail.answer = {
        {"reply", "Okay."},
        {"reminder", {{"kind", "reminder"}, {"op", "add"}, {"title", "Reply to Sam"}, {"due", "2026-03-11T09:00"}}}};
    // The due time is on the day after the fixed clock's, so the confirmation says "tomorrow". Its
    // wording comes from the reminder, not from the backend's "Okay."
    EXPECT_EQ(mailAction({{"op", "remind"}, {"key", "m1"}}), outcome(true, "Reminder set tomorrow at 9 AM."));
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_EQ(reminders.list()[0].title(), "Reply to Sam");
    // Without a reminder in the answer the action fails, and the backend's question is passed on.
    mail.answer = {{"reply", "Which one do you mean?"}};
    EXPECT_EQ(mailAction({{"op", "remind"}}), outcome(false, "Which one do you mean?"));
    // With no reply either, a fixed question takes its place.
    mail.answer = Json::object();
    EXPECT_EQ(mailAction({{"op", "remind"}}), outcome(false, "Which email?"));
}

class MemoryAnswerTest : public HomeTest {
protected:
    std::optional<QString> answer(const char* text) { return run(model->memoryAnswer(QString::fromUtf8(text))); }
    static Json point(const char* text, const char* status = "open") { return {{"text", text}, {"status", status}}; }
};

TEST_F(MemoryAnswerTest, CommandsAnswerFromTheMemoryRoom) {
    using Kind = MemoryCommand::Kind;
    // Each command has a kind, a topic and a position; only the decide command here uses the
    // topic.
    memory.commands = {{"pause memory", {Kind::pause, {}, 0}},
                       {"resume memory", {Kind::resume, {}, 0}},
                       {"what did we decide about the launch", {Kind::decide, "the launch", 0}},
                       {"what are my tasks", {Kind::tasks, {}, 0}}};
    // Text that is no command gives no answer and must not even load memory.
    EXPECT_EQ(answer("hello"), std::nullopt);
    EXPECT_TRUE(memory.calls.isEmpty());

    EXPECT_EQ(answer("pause memory"), "Memory is paused for an hour.");
    EXPECT_EQ(answer("resume memory"), "Memory is on again.");
    EXPECT_EQ(answer("what did we decide about the launch"), "the launch: We chose May.");
    memory.today =
        Json::array({point("a"), point("b", "done"), point("c"), point("d"), point("e"), point("f"), point("g")});
    // Seven counts every item of the day, the done one included, so the full list is what gets
    // spoken.
    EXPECT_EQ(answer("what are my tasks"), "You have 7 points.");
    // What is kept as read out is the first five open items: "b" is done and "g" would be the
    // sixth.
    EXPECT_EQ(memory.lastReadOut, Json::array({point("a"), point("c"), point("d"), point("e"), point("f")}));
    // Memory is loaded once, before the first command, and not again for the later ones.
    EXPECT_EQ(memory.calls, (QStringList{"load", "pause", "resume", "search the launch", "today"}));

    // While memory is off, each command gets its own refusal.
    memory.isEnabled = false;
    EXPECT_EQ(answer("pause memory"), "Memory is off. Nothing is being saved.");
    EXPECT_EQ(answer("what are my tasks"), "Memory is off, so I have no notes from today.");
    EXPECT_EQ(answer("resume memory"), "Memory is off. Turn it on in the Memory room first.");
    // Of all the answers in this test, just one asks to open the Memory room.
    EXPECT_EQ(rooms, QStringList{"memory"});
}

TEST_F(MemoryAnswerTest, RemindingOfAPointByPosition) {
    using Kind = MemoryCommand::Kind;
    memory.isLoaded = true;
    // Positions count from zero, so 4 is the fifth item, and -1 stands for the last.
    memory.commands = {{"the last one", {Kind::remindItem, {}, -1}}, {"the fifth one", {Kind::remindItem, {}, 4}}};
    // Nothing has been read out and the day's list is empty.
    EXPECT_EQ(answer("the last one"), "There is nothing in Memory to remind you of.");

    memory.today =
        Json::array({point("Send the slides"), point("Old", "done"), point("Book a room"), point("Call the printer")});
    // With nothing read out, the day's open items are used: four points less the done one leave
    // three.
    EXPECT_EQ(answer("the fifth one"), "I only have 3 important things.");
    EXPECT_EQ(answer("the last one"), "Reminder set at 6 PM.");
    ASSERT_EQ(reminders.list().size(), 1);
    // The last open item; its 6 PM comes from FakeMemory::reminderAction.
    EXPECT_EQ(reminders.list()[0].title(), "Call the printer");

    // A list that was read out goes before the day's items, which still hold three open ones.
    memory.lastReadOut = Json::array({point("Water the plants")});
    // The count is now one, and the sentence uses the singular.
    EXPECT_EQ(answer("the fifth one"), "I only have 1 important thing.");
    EXPECT_EQ(answer("the last one"), "Reminder set at 6 PM.");
    EXPECT_EQ(reminders.list().size(), 2);
}

TEST_F(MemoryAnswerTest, AMemoryCommandTheRoomCannotAnswerEndsTheTurnWithItsSentence) {
    memory.commands = {{"what are my tasks", {MemoryCommand::Kind::tasks, {}, 0}}};
    // The day's items cannot be fetched; the error must end as a sentence in the chat, not escape
    // from the turn.
    memory.unreachable = true;
    run(model->askZivo(QStringLiteral("what are my tasks")));
    EXPECT_EQ(state().answer, "I couldn’t reach Memory. Check that Zivo is connected.");
    EXPECT_EQ(state().messages.back(),
              (ChatEntry{"Zivo", "I couldn’t reach Memory. Check that Zivo is connected.", QString("Memory")}));
    // A recognised memory command is not passed on to the backend, even when it fails.
    EXPECT_TRUE(backend.requests().empty());
}

}  // namespace
}  // namespace zivo::assistant
