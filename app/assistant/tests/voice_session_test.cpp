/*
 * Checks how the voice session turns host events into state and into calls back to the host. Where
 * a whole call list is compared, its order counts, and an extra call fails the test as surely as a
 * missing one. An utterance can become a backend turn, a command, a fixed reply or a segment for
 * Memory, depending on the mode, the wake phrase and whether the follow-up window
 * (`followUpUntil`) is open. The other tests cover the menu, barge-in, speaking status, sleep
 * timer, muting, malformed events and a host that refuses or is absent.
 */
#include "app/assistant/testing/home_model_seed.h"
#include "app/assistant/tests/voice_session_fixture.h"

namespace zivo::assistant {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// The record of a spoken line that is neither private nor local only. It goes through the same
// JSON dump as the recorded arguments, so the order of the keys agrees by itself.
std::string speak(const char* text) {
    return "speak " + Json{{"text", text}, {"private", false}, {"localOnly", false}}.dump();
}

TEST_F(VoiceTest, TheWakePhraseAloneOpensATalkAndAsksYes) {
    listening("wake");
    event("utterance", {{"text", "Hey Zivo"}, {"start", 1}, {"end", 2}});
    // The host is switched to talk mode before the reply is spoken. There is no `pause` here,
    // unlike in the next test, where a request follows the phrase and a backend turn runs.
    EXPECT_EQ(takeCalls(), (Calls{"wakeHUD", "start {\"mode\":\"talk\"}", speak("Yes?")}));
    EXPECT_EQ(state().mode, "talk");
    EXPECT_TRUE(state().talkOpen);
    EXPECT_EQ(state().answer, "Yes?");
    EXPECT_EQ(state().voiceEpoch, 1);
    // Opening a talk by voice is not stored as a preference.
    EXPECT_TRUE(world.prefs.empty());
    // The talk sleeps after 45 s without a word.
    advance(45s);
    EXPECT_EQ(takeCalls(), Calls{"sleep"});
    EXPECT_EQ(state().mode, "wake");
    EXPECT_EQ(state().voiceStatus, "Sleeping · Say Hi Zivo");
}

TEST_F(VoiceTest, ARequestAfterTheWakePhraseIsASpokenTurn) {
    listening("wake");
    // The padded name shows that the session trims it: the backend must receive it without the
    // spaces.
    values["frontmostApp"] = {{"name", " Safari "}, {"bundle", "org.safari"}, {"frontmost", true}};
    answerNext("It is five.");
    event("utterance", {{"text", "hey zivo, what's the time?"}});
    // The frontmost app is asked for before the turn, since its name travels with the request, and
    // the host is paused before the reply is spoken.
    EXPECT_EQ(takeCalls(), (Calls{"wakeHUD", "frontmostApp", "pause", speak("It is five.")}));
    const auto& sent = backend.requests().front();
    EXPECT_EQ(sent.path, "/assist/stream");
    // The wake phrase and the comma after it are cut off; the request itself goes out unchanged.
    EXPECT_EQ(sent.json["text"], "what's the time?");
    EXPECT_EQ(sent.json["spoken"], true);
    EXPECT_EQ(sent.json["context_app"], "Safari");
    EXPECT_EQ(state().followUpUntil, in(45s));
    // The reply has been handed to the host, but no status event has reported speech yet, so the
    // phase is still thinking.
    EXPECT_EQ(model->voice().live().phase(), LivePhase::thinking);
}

TEST_F(VoiceTest, OutsideTheWindowAnUtteranceGoesToMemoryOnly) {
    listening("wake");
    HomeModelSeed::seed(*model, [&](HomeState& s) {
        // A window that ends exactly now is already closed; the end itself does not belong to it.
        s.followUpUntil = clock.nowInstant();  // just passed
        s.lastSaid = QStringLiteral("Your tea is ready");
        // Within the 30 s for which the last spoken line is passed along, so it must arrive below
        // as `recentSpeech`. The session only hands it over; deciding whether the words are an
        // echo is left to Memory.
        s.lastSaidAt = clock.nowInstant() - 29s;
    });
    event("utterance", {{"text", "the tea is ready"},
                        {"start", 1767225600000},
                        {"end", 1767225601000},
                        {"app", "Notes"},
                        {"confidence", 0.5}});
    // Nothing is spoken and no turn starts, but the host still has to be told to resume after an
    // utterance that was not for the assistant.
    EXPECT_EQ(takeCalls(), Calls{"resume"});
    ASSERT_EQ(memory.captured.size(), 1u);
    const HeardSegment& heard = memory.captured.front();
    EXPECT_EQ(heard.text, "the tea is ready");
    EXPECT_EQ(heard.app, QStringLiteral("Notes"));
    EXPECT_EQ(heard.confidence, 0.5);
    // The event's times are milliseconds since the epoch, turned into local time; the two above
    // lie one second apart.
    EXPECT_EQ(heard.start, LocalZone::system().fromInstant(Instant(1767225600000ms)));
    // A field the event lacks stays empty instead of getting a default.
    EXPECT_EQ(heard.onDevice, std::nullopt);
    EXPECT_EQ(heard.recentSpeech, "Your tea is ready");
    EXPECT_EQ(state().heard, channels::voice::Utterance{});
    EXPECT_FALSE(state().spokenTurn);

    // Memory hears nothing while it is paused; the host still resumes.
    memory.isCapturing = false;
    // An utterance may also come as a bare string instead of a map with `text`.
    event("utterance", "more talk");
    EXPECT_EQ(takeCalls(), Calls{"resume"});
    EXPECT_EQ(memory.captured.size(), 1u);
}

TEST_F(VoiceTest, ThanksEndsATalkButOnlyAnswersInAnOpenWindow) {
    listening("talk");
    event("utterance", "thanks");
    // The farewell is spoken before the host goes back to wake mode, and hands-free ends up stored
    // as on.
    EXPECT_EQ(takeCalls(), (Calls{speak("You’re welcome!"), "start {\"mode\":\"wake\"}"}));
    EXPECT_EQ(state().mode, "wake");
    EXPECT_EQ(world.prefs["hands_free_enabled"], true);
    ASSERT_GE(state().messages.size(), 2u);
    EXPECT_EQ(state().messages.back().text, "You’re welcome!");

    // In wake mode an open window lets the words through without the wake phrase. They get the
    // same reply, but there is no talk to end, so the window closes and no `start` is sent.
    HomeModelSeed::seed(*model, [&](HomeState& s) { s.followUpUntil = in(10s); });
    event("utterance", "thank you");
    EXPECT_EQ(takeCalls(), Calls{speak("You’re welcome!")});
    EXPECT_EQ(state().mode, "wake");
    EXPECT_FALSE(state().followUpUntil);

    // Without hands-free the talk ends with listening off.
    world.prefs["hands_free_enabled"] = false;
    listening("talk");
    event("utterance", "goodbye zivee");
    EXPECT_EQ(takeCalls(), Calls{"stop"});
    EXPECT_FALSE(state().voiceOn);
}

// Unlike a farewell, this also stores hands-free as off, and unlike in voice control it ends
// listening altogether. Nothing is spoken: `stop` is the only call.
TEST_F(VoiceTest, PleaseStopListeningTurnsListeningAndHandsFreeOff) {
    listening("talk");
    event("utterance", "please stop listening");
    EXPECT_EQ(takeCalls(), Calls{"stop"});
    EXPECT_FALSE(state().voiceOn);
    EXPECT_EQ(state().voiceStatus, "Voice is off");
    EXPECT_EQ(world.prefs["hands_free_enabled"], false);
}

TEST_F(VoiceTest, VoiceControlRunsCommandsUntilItsStop) {
    listening("wake");
    // The request below carries no wake phrase, so in wake mode it needs an open window to be
    // taken as addressed to the assistant.
    HomeModelSeed::seed(*model, [&](HomeState& s) { s.followUpUntil = in(10s); });
    event("utterance", "Okay, can you turn on voice control please");
    EXPECT_EQ(takeCalls(), (Calls{"start {\"mode\":\"control\"}", "hudCaption \"Voice control on. Say a command.\"",
                                  speak("Voice control on.")}));
    EXPECT_TRUE(model->voice().controlling());

    // The scripted result holds a reply and nothing else. In voice control that counts as a
    // command not carried out, hence `chime false` and the cross in the caption.
    answerNext("Which tab?");
    event("utterance", "hey zivo open Safari");
    EXPECT_EQ(takeCalls(),
              (Calls{"frontmostApp", "pause", "chime false", "hudCaption \"✗ Which tab?\"", speak("Which tab?")}));
    // The wake phrase is not needed in this mode but is still cut off when said, and the request
    // tells the backend which mode it came from.
    EXPECT_EQ(backend.requests().front().json["text"], "open Safari");
    EXPECT_EQ(backend.requests().front().json["mode"], "control");

    // Blank speech starts no turn; the host just goes on listening.
    event("utterance", "  ");
    EXPECT_EQ(takeCalls(), Calls{"resume"});

    // "stop listening" leaves voice control, not listening.
    event("utterance", "stop listening");
    // `hudCaption` without an argument stands here where the caption was set on entering.
    EXPECT_EQ(takeCalls(), (Calls{"start {\"mode\":\"wake\"}", "hudCaption", speak("Voice control off.")}));
    EXPECT_TRUE(state().voiceOn);
    EXPECT_EQ(state().mode, "wake");
}

// Runs a table of commands through one session. Only `voiceOn` and `mode` are set anew for each
// row; preferences, rooms and memory calls carry over, so the order of the rows matters to the
// checks after the loop.
TEST_F(VoiceTest, EveryMenuCommand) {
    struct Case {
        const char* command;
        const char* mode;  // listening in this mode before, or off when null
        Calls calls;
        bool voiceOn;
        const char* after;
    };
    const Case cases[] = {
        {"talk", nullptr, {"start {\"mode\":\"talk\"}"}, true, "talk"},
        {"control",
         "wake",
         {"start {\"mode\":\"control\"}", "hudCaption \"Voice control on. Say a command.\"",
          speak("Voice control on.")},
         true,
         "control"},
        {"stopVoice",
         "control",
         {"start {\"mode\":\"wake\"}", "hudCaption", speak("Voice control off.")},
         true,
         "wake"},
        {"stopVoice", "talk", {"start {\"mode\":\"wake\"}"}, true, "wake"},
        {"stopVoice", "wake", {"stop"}, false, "wake"},
        {"toggleHandsFree", "wake", {"stop"}, false, "wake"},
        {"toggleHandsFree", "talk", {"start {\"mode\":\"wake\"}"}, true, "wake"},
        {"toggleHandsFree", nullptr, {"start {\"mode\":\"wake\"}"}, true, "wake"},
        {"openSettings", "wake", {}, true, "wake"},
        {"memoryPause1h", "wake", {}, true, "wake"},
        {"somethingElse", "talk", {}, true, "talk"},
    };
    for (const Case& c : cases) {
        HomeModelSeed::seed(*model, [&](HomeState& s) {
            s.voiceOn = c.mode != nullptr;
            s.mode = c.mode ? QString::fromLatin1(c.mode) : QStringLiteral("wake");
        });
        // Drops what is left from before, so the list compared below belongs to this command
        // alone.
        takeCalls();
        event("menuCommand", c.command);
        EXPECT_EQ(takeCalls(), c.calls) << c.command << " in " << (c.mode ? c.mode : "off");
        EXPECT_EQ(state().voiceOn, c.voiceOn) << c.command;
        EXPECT_EQ(state().mode, QString::fromLatin1(c.after)) << c.command;
    }
    // Left by the last `toggleHandsFree` row, which turned listening on from off.
    EXPECT_EQ(world.prefs["hands_free_enabled"], true);
    event("menuCommand", "openMemory");
    event("menuCommand", "memoryPauseTomorrow");
    event("menuCommand", "memoryResume");
    event("menuCommand", "memoryOff");
    // The first entry comes from the `openSettings` row of the table, the second from `openMemory`
    // just above. In the same way the first `pause` in the memory calls comes from the
    // `memoryPause1h` row.
    EXPECT_EQ(rooms, (QStringList{"voice", "memory"}));
    EXPECT_EQ(memory.calls, (QStringList{"pause", "pause until tomorrow", "resume", "off"}));
}

TEST_F(VoiceTest, BargeInOpensTheWindowWithOrWithoutWords) {
    listening("wake");
    HomeModelSeed::seed(*model, [](HomeState& s) {
        s.speaking = true;
        s.liveSpokenReply = QStringLiteral("A long answer");
    });
    // With `stopOnly` the words merely stopped the reply, so they are not kept as a transcript,
    // though the event carries them. The window opens for 20 s, and both the speaking flag and the
    // live reply are cleared.
    event("bargeIn", {{"text", "wait"}, {"stopOnly", true}});
    EXPECT_EQ(model->voice().live().phase(), LivePhase::followUp);
    EXPECT_EQ(state().followUpUntil, in(20s));
    EXPECT_EQ(state().transcript, "");
    EXPECT_FALSE(state().speaking);
    EXPECT_FALSE(state().liveSpokenReply);

    // Without `stopOnly` the words are the start of something new: they become the transcript, and
    // the phase is interrupted instead of followUp.
    event("bargeIn", {{"text", "no, the other one"}});
    EXPECT_EQ(model->voice().live().phase(), LivePhase::interrupted);
    EXPECT_EQ(state().transcript, "no, the other one");
    // Covers both events: a barge-in is handled in the app without any call to the host.
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(world.snapshot.followUp);
}

TEST_F(VoiceTest, StatusEventsOpenAndCloseTheWindowAfterSpeech) {
    listening("wake");
    // The state right after a spoken answer that left something pending. The 45 s window must give
    // way to a shorter one once the speech is over.
    HomeModelSeed::seed(*model, [&](HomeState& s) {
        s.followUpUntil = in(45s);
        s.pending = QStringLiteral("note_content");
        s.spokenTurn = true;
        s.answer = QStringLiteral("Saved.");
    });
    event("status", {{"text", "Speaking · ElevenLabs"}, {"enabled", true}, {"speaking", true}});
    EXPECT_EQ(state().voiceStatus, "Speaking · ElevenLabs");
    // The start of the speech ends the spoken turn.
    EXPECT_FALSE(state().spokenTurn);
    EXPECT_EQ(model->voice().live().phase(), LivePhase::speaking);
    // A status without `speaking` counts as not speaking, so after the one above it marks the end
    // of the speech. With live conversation on, that opens a window of 8 s and keeps what is
    // pending.
    event("status", {{"text", "Listening for Hi Zivo…"}, {"enabled", true}});
    EXPECT_EQ(takeCalls(), Calls{"wakeHUD"});
    EXPECT_EQ(model->voice().live().phase(), LivePhase::followUp);
    EXPECT_EQ(state().followUpUntil, in(8s));
    EXPECT_EQ(state().pending, QStringLiteral("note_content"));

    // With live conversation off, a statement closes the window.
    run(model->voice().setLiveConversation(false));
    HomeModelSeed::seed(*model, [&](HomeState& s) { s.followUpUntil = in(45s); });
    event("status", {{"text", "Speaking · system voice"}, {"enabled", true}, {"speaking", true}});
    event("status", {{"text", "Listening for Hi Zivo…"}, {"enabled", true}, {"speaking", false}});
    EXPECT_FALSE(state().followUpUntil);
    // What was pending goes with the window, where the live case above kept it.
    EXPECT_FALSE(state().pending);
    EXPECT_EQ(world.prefs["live_conversation"], false);
    // The sleep was armed after the answer: wake mode sleeps too.
    advance(45s);
    // The list reaches back to the second answer, so it also shows that an ending which closes the
    // window sends no `wakeHUD`.
    EXPECT_EQ(takeCalls(), Calls{"sleep"});

    // A buddy line does not end the spoken turn.
    HomeModelSeed::seed(*model, [](HomeState& s) { s.spokenTurn = true; });
    // The host's status does not say whose speech it reports; the buddy's own flag tells the two
    // apart. While he speaks, the snapshot shows thinking and not speaking.
    buddy.isSpeaking = true;
    event("status", {{"text", "Speaking"}, {"enabled", true}, {"speaking", true}});
    EXPECT_TRUE(state().spokenTurn);
    EXPECT_FALSE(world.snapshot.speaking);
    EXPECT_TRUE(world.snapshot.thinking);

    event("status", {{"text", "Voice is off"}, {"enabled", false}});
    EXPECT_FALSE(state().voiceOn);
}

// A timer that runs out during a busy turn does not sleep but waits another full 45 s. Here it
// runs out at 45 s while busy, is still quiet at 89 s, and sleeps at 90 s.
TEST_F(VoiceTest, TheSleepTimerWaitsWhileATurnIsBusy) {
    listening("talk");
    model->voice().armConversationSleep();
    HomeModelSeed::seed(*model, [](HomeState& s) { s.busy = true; });
    advance(45s);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(state().mode, "talk");
    HomeModelSeed::seed(*model, [](HomeState& s) { s.busy = false; });
    advance(44s);
    EXPECT_TRUE(takeCalls().empty());
    advance(1s);
    EXPECT_EQ(takeCalls(), Calls{"sleep"});
    EXPECT_EQ(state().mode, "wake");

    // Never in control mode.
    listening("control");
    model->voice().armConversationSleep();
    // Arming does nothing in control mode, and no earlier timer may be left over either.
    EXPECT_TRUE(timers.pending().empty());
}

TEST_F(VoiceTest, AStaleVoiceEpochDropsTheSpokenAnswer) {
    listening("talk");
    zivo::testing::ScriptedReply slow = zivo::testing::ScriptedReply::lines({resultLine({{"reply", "Too late."}})});
    // Holds the reply back long enough for listening to be switched off while the turn is still
    // waiting.
    slow.headDelay = 300ms;
    backend.script(QStringLiteral("/assist/stream"), slow);
    // Calls the channel directly because event() would not return until the turn was over.
    auto turn = hostChannel.invoke(QStringLiteral("utterance"), encodableOf("what is new"));
    // The switch-off has to come after the request went out; earlier, there would be no running
    // turn to outdate.
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !backend.requests().empty(); }));
    run(model->voice().toggleVoice(false));
    // Waits for the late reply to be dealt with, so that a wrongly spoken answer would already be
    // in the list.
    zivo::testing::runTask(std::move(turn), 10s);
    const Calls made = takeCalls();
    // Counted, not compared as a whole list, because the turn's own calls before the switch-off
    // are not the point here.
    EXPECT_EQ(std::count(made.begin(), made.end(), speak("Too late.")), 0);
    EXPECT_EQ(made.back(), "stop");
}

// The microphone's level comes some thirty times a second while Zivo listens;
// the window draws none of it, so it must not make the window look again.
TEST_F(VoiceTest, TheMicrophonesLevelReachesThePresenceWithoutChangingTheWindow) {
    listening("wake");
    int changes = 0;
    // Connected after the state was set, so that changes from the setup are not counted.
    QObject::connect(model.get(), &HomeModel::changed, [&] { ++changes; });
    for (double level : {0.2, 0.6, 0.1}) event("inputLevel", level);
    EXPECT_EQ(changes, 0);
    // The last of the three levels stands.
    EXPECT_EQ(world.inputLevel, 0.1);
}

TEST_F(VoiceTest, MuteStopsTheBuddyAndTheHostsSpeech) {
    // Listening stays off here: muting concerns speech and works without it.
    HomeModelSeed::seed(*model, [](HomeState& s) { s.speaking = true; });
    run(model->voice().toggleMute());
    EXPECT_TRUE(state().muted);
    EXPECT_TRUE(buddy.muted);
    EXPECT_EQ(buddy.stops, 1);
    EXPECT_EQ(takeCalls(), Calls{"stopSpeaking"});
    EXPECT_EQ(world.prefs["voice_muted"], true);
    EXPECT_TRUE(world.silenced);
    EXPECT_FALSE(world.reactsToVoice);

    run(model->voice().toggleMute());
    EXPECT_FALSE(buddy.muted);
    // Unmuting only lifts the mute: the buddy is not stopped again and the host gets no call.
    EXPECT_EQ(buddy.stops, 1);
    EXPECT_TRUE(takeCalls().empty());
}

// Each event below carries a payload of a kind its handler does not take, such as a string where
// `status` needs a map. Such an event is dropped whole: not even `resume` is sent, which a blank
// utterance would still get.
TEST_F(VoiceTest, EventsOfTheWrongKindChangeNothing) {
    listening("wake");
    const long long epoch = state().voiceEpoch;
    event("status", "Listening");
    event("transcript", 5);
    event("voiceError", Json{{"text", "x"}});
    event("utterance", 12);
    event("bargeIn", "stop");
    event("greeting", false);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(state().voiceOn);
    // Still the initial text, since listening() sets only the flag and the mode.
    EXPECT_EQ(state().voiceStatus, "Voice is off");
    EXPECT_EQ(state().voiceEpoch, epoch);
    EXPECT_FALSE(state().micPaused);
    EXPECT_EQ(state().messages.size(), 0u);

    // While listening is off, words change nothing either.
    HomeModelSeed::seed(*model, [](HomeState& s) { s.voiceOn = false; });
    event("transcript", "hello");
    event("utterance", "hey zivo open mail");
    event("bargeIn", {{"text", "wait"}});
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(state().transcript, "");

    // Values the events do carry.
    event("inputLevel", 1.7);
    EXPECT_EQ(state().inputLevel, 1.0);
    EXPECT_EQ(world.inputLevel, 1.0);
    event("inputLevel", "loud");
    EXPECT_EQ(state().inputLevel, 0.0);
    event("voiceError", "Quota reached. Using the system voice instead.");
    EXPECT_EQ(state().messages.back().text, "Quota reached. Using the system voice instead.");
    event("buddySpeech", {{"state", "end"}});
    EXPECT_EQ(buddy.speech, (std::vector<Json>{Json{{"state", "end"}}}));
}

// The fallback notice follows every reply the host cannot play in the cloud
// voice; the conversation says it once, again only after the cloud voice
// played or another failure came.
TEST_F(VoiceTest, AVoiceFailureIsSaidOnceWhileItStands) {
    // Adds one for each message whose sender is the notice, since the comparison counts as 0 or 1.
    const auto notices = [&] {
        int count = 0;
        for (const auto& message : state().messages) count += message.who == QStringLiteral("Notice");
        return count;
    };
    const Json noKey = "ElevenLabs key is not configured on the backend. Using system voice instead.";
    // Three replies in a row fail in the same way. The status events around each failure report
    // the system voice or silence, and neither makes the notice due again.
    for (int reply = 0; reply < 3; ++reply) {
        event("status", Json{{"text", "Speaking · system voice"}, {"enabled", false}, {"speaking", true}});
        event("voiceError", noKey);
        event("status", Json{{"text", "Voice is off"}, {"enabled", false}, {"speaking", false}});
    }
    EXPECT_EQ(notices(), 1);
    event("voiceError", "Quota reached. Using system voice instead.");
    EXPECT_EQ(notices(), 2);
    // Only the latest failure is remembered, so the first one, coming back after another, is said
    // again.
    event("voiceError", noKey);
    EXPECT_EQ(notices(), 3);
    event("status", Json{{"text", "Speaking · ElevenLabs"}, {"enabled", false}, {"speaking", true}});
    event("voiceError", noKey);
    EXPECT_EQ(notices(), 4);
}

TEST_F(VoiceTest, AHostWithoutTheVoiceChannelLeavesVoiceOff) {
    // Takes the handler away, so calls on the voice channel find no one to answer them.
    hostChannel.setMethodCallHandler(nullptr);
    run(model->voice().toggleVoice(true));
    EXPECT_FALSE(state().voiceOn);
    EXPECT_EQ(state().voiceStatus, "Zivo’s voice service isn’t running, so Zivo can’t listen.");
    // The preview falls back on the system voice; only its failure is said.
    run(model->voice().previewVoice());
    EXPECT_EQ(buddy.systemPreviews, 1);
    // The preview worked through the system voice, so the earlier text has to stay.
    EXPECT_EQ(state().voiceStatus, "Zivo’s voice service isn’t running, so Zivo can’t listen.");
    buddy.systemVoiceFails = true;
    run(model->voice().previewVoice());
    EXPECT_EQ(buddy.systemPreviews, 2);
    EXPECT_EQ(state().voiceStatus, "The system voice couldn’t play the preview.");

    // Puts the handlers back; from here the host answers again and refuses only `start`.
    installHost();
    answers["start"] = Answer::Error;
    run(model->voice().toggleTalk());
    EXPECT_FALSE(state().voiceOn);
    // The host's own reason is what the user reads.
    EXPECT_EQ(state().voiceStatus, "Listening didn’t start: refused.");
    // A host that plays the preview leaves the system voice alone.
    run(model->voice().previewVoice());
    // The count stays at two: the host's plain success is enough to keep the fallback out, and the
    // system voice is still set to fail.
    EXPECT_EQ(buddy.systemPreviews, 2);
}

// Three ways to end up without a context app: the assistant's own window is in front, the host
// knows of no app, or the call fails. The last must not escape as an error either.
TEST_F(VoiceTest, ContextAppIsNeverZivoItself) {
    values["frontmostApp"] = {{"name", "Zivo"}};
    run(model->voice().refreshContextApp());
    EXPECT_FALSE(state().contextApp);
    values["frontmostApp"] = nullptr;
    run(model->voice().refreshContextApp());
    EXPECT_FALSE(state().contextApp);
    answers["frontmostApp"] = Answer::Error;
    run(model->voice().refreshContextApp());
    EXPECT_FALSE(state().contextApp);
}

TEST_F(VoiceTest, StartingAndEndingTheSessionWiresTheHostAndTheGate) {
    world.prefs["barge_in"] = false;
    world.prefs["voice_muted"] = true;
    // The fixture has already started the session once; its entry is cleared so that only the
    // second start is seen.
    world.presence.clear();
    model->voice().start(&buddy);
    // The stored preferences are applied at the start: barge-in goes to the host, the mute to the
    // buddy. Listening itself is not started.
    EXPECT_EQ(takeCalls(), Calls{"setLive {\"bargeIn\":false}"});
    EXPECT_EQ(world.presence, QStringList{"voice available"});
    EXPECT_TRUE(state().muted);
    EXPECT_TRUE(buddy.muted);

    // The gate's callback reaches the host; a missing handler is no failure.
    ASSERT_TRUE(buddy.onHold);
    run(buddy.onHold(true));
    EXPECT_EQ(takeCalls(), Calls{"hold true"});
    answers["hold"] = Answer::NotImplemented;
    run(buddy.onHold(false));
    // Drops the `hold` call just made, so that the list after dispose() starts empty.
    takeCalls();

    listening("wake");
    model->dispose();
    // Listening was on, so disposing has to stop the host as well as settle the presence.
    EXPECT_EQ(takeCalls(), Calls{"stop"});
    EXPECT_EQ(world.presence, (QStringList{"voice available", "settle"}));
    // The callback leads into the session, so it must not stay with the buddy, who outlives it.
    EXPECT_FALSE(buddy.onHold);
    // The app's handler is gone too, so a late event from the host is answered as not implemented
    // and reaches no disposed model.
    EXPECT_TRUE(event("status", {{"text", "x"}, {"enabled", true}}).isNotImplemented());
}

}  // namespace
}  // namespace zivo::assistant
