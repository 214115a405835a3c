/*
 * Runs whole assistant turns against a scripted backend and a fake host, from the text asked to
 * the answer shown and spoken. A turn posts to /assist/stream, shows the deltas as a live reply,
 * acts on the final result line, and may go on through /assist/continue/stream or fall back to
 * /assistant. The fixture owns the fakes and can replace client and model in mid-test while the
 * backend and host keep their scripts and records. Time comes from a fixed clock and a fake timer
 * source, while gaps between reply chunks are real delays that let tests step in during a stream.
 */
#include "app/assistant/home_model.h"
#include "app/assistant/testing/home_model_seed.h"

#include "app/assistant/stand_in_ports.h"
#include "app/assistant/tests/turn_fakes.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "testing/assistant/scripted_backend.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace zivo::assistant {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedBackend;
using testing::ScriptedReply;

// Both fixed clocks of the fixture start here, so expected times can be written as an offset, such
// as kNow + 45s.
const Instant kNow{std::chrono::seconds(1'800'000'000)};
// The two fallback sentences of a typed turn: the first for an answer that came but could not be
// used, the second for a backend that could not be reached.
const QString kSorry = QStringLiteral("Sorry, that didn’t work.");
const QString kHelperDown =
    QStringLiteral("The background helper isn’t running right now, so nothing was done. Try again in a moment.");

Json delta(const char* text) {
    return {{"type", "delta"}, {"text", text}};
}
// Builds the line that closes a stream. The fields are copied in after "type", so a field of that
// name would replace "result".
Json resultLine(Json fields) {
    Json line = {{"type", "result"}};
    for (const auto& [key, value] : fields.items()) line[key] = value;
    return line;
}
// One step of a plan. The id is sent back with the step's outcome, so steps in a list get
// different ones.
Json openSafari(const char* id) {
    return {{"id", id}, {"helper", "Mac"}, {"mac_action", {{"kind", "open_app"}, {"app", "safari"}}}};
}

// Does its work in the constructor, so that as a member it brings up the Qt application before the
// members declared after it.
struct QtAppBeforeClient {
    QtAppBeforeClient() { testing::ensureQtApp(); }
};

// The host and the world each fill several of the model's ports, so one call list holds everything
// the model asked of the host, in order. Tests that rebuild the model must remember that this list
// carries over.
class TurnTest : public ::testing::Test {
protected:
    TurnTest() { build(QUrl(backend.base())); }
    ~TurnTest() override { shutDown(); }

    // Can be called again within a test. The old model is shut down first, because assigning the
    // new client destroys the one the old model was built on. The new model starts with fresh
    // state, while backend, host, clock and world stay as they are.
    void build(const QUrl& base) {
        shutDown();
        client = std::make_unique<BackendClient>(base);
        model = std::make_unique<HomeModel>(HomeModel::Ports{*client, host, host, host, clock, timers,
                                                             reminders.services(), world, world, memory, mail, world});
        QObject::connect(model.get(), &HomeModel::commandSent, [this](const QString& text) { sent.push_back(text); });
    }

    // Disposing closes the client; the work still waiting on it (the status
    // refresh after a turn) then ends on the event loop, not with the model.
    void shutDown() {
        // The first build, from the constructor, comes here with no model yet.
        if (!model) return;
        model->dispose();
        testing::drainEvents();
        model.reset();
    }

    // Drives the event loop until the turn is over, for at most ten seconds. The second flag marks
    // a request as spoken, which the backend sees as "spoken" in the body.
    void ask(const QString& text, TurnFlags flags = {}) { testing::runTask(model->askZivo(text, flags), 10s); }

    // The backend paths a turn used, without the status refresh after it.
    std::vector<QString> turnPaths() const {
        std::vector<QString> out;
        for (const QString& path : backend.paths()) {
            if (path != u"/assistant/status") out.push_back(path);
        }
        return out;
    }
    // Finds the request with the given index among those sent to one path. The path is compared
    // first, so others do not move the counter. It throws when there is none, as there would be
    // nothing to refer to.
    const testing::ScriptedRequest& request(const QString& path, std::size_t index = 0) const {
        std::size_t seen = 0;
        for (const auto& r : backend.requests()) {
            if (r.path == path && seen++ == index) return r;
        }
        throw std::runtime_error("no such request");
    }
    // Writes into the current model, so it has to come after build, which would replace that
    // state.
    void voiceOn(const char* mode) {
        HomeModelSeed::seed(*model, [&](HomeState& s) {
            s.voiceOn = true;
            s.mode = QString::fromLatin1(mode);
        });
    }
    const HomeState& state() const { return model->state(); }
    // Needs at least one message; back() on an empty list is undefined.
    ChatEntry lastMessage() const { return state().messages.back(); }

    // Has to stay the first member: members are constructed in the order they are declared, and
    // the ones below rely on the application.
    QtAppBeforeClient app;
    ScriptedBackend backend;
    FakeHost host;
    FixedClock clock{kNow};
    platform::FakeTimerSource timers;
    FakeWorld world;
    NoMemoryController memory;
    StandInMailController mail;
    // Has a clock of its own, so advancing the fixture's clock does not move the reminders' time.
    zivo::testing::InMemoryReminders reminders{std::make_shared<FixedClock>(kNow)};
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<HomeModel> model;
    std::vector<QString> sent;
};

TEST_F(TurnTest, ATypedTurnStreamsShowsAndSpeaksItsAnswer) {
    testing::runTask(reminders.seed({zivo::reminders::Reminder::create("call mum", clock.now(), clock.now())}));
    HomeModelSeed::seed(*model, [](HomeState& s) {
        // The "Notice" entry is there to be left out: the history sent below holds the "You" and
        // "Zivo" entries only.
        s.messages = {{"You", "hello", std::nullopt}, {"Zivo", "Hi!", std::nullopt}, {"Notice", "Saved", std::nullopt}};
    });
    ScriptedReply reply = ScriptedReply::lines({delta("Hel"), delta("lo"),
                                                resultLine({{"reply", "Hello"},
                                                            {"agents", {"Planner", "Web"}},
                                                            {"pending", "note_content"},
                                                            {"notes", Json::array({{{"id", 1}, {"title", "Milk"}}})},
                                                            {"timing_ms", 5}})});
    // The gap makes the pieces arrive one at a time, so that "Hel" is seen before "Hello".
    reply.gap = 20ms;
    backend.script("/assist/stream", reply);
    std::vector<QString> shown;
    QObject::connect(model.get(), &HomeModel::liveReplyChanged, [&] {
        // The signal also fires when the live reply is cleared or unchanged, so empty values and
        // repeats are skipped.
        if (state().liveReply && (shown.empty() || shown.back() != *state().liveReply)) {
            shown.push_back(*state().liveReply);
        }
    });
    // The pieces reach the views of the live answer alone.
    int wholeStateChangesWhileStreaming = 0;
    QObject::connect(model.get(), &HomeModel::changed,
                     [&] { wholeStateChangesWhileStreaming += bool(state().liveReply); });
    QStringList log;
    QObject::connect(model.get(), &HomeModel::debugLine, [&](const QString& line) { log.append(line); });

    ask("hi there");

    EXPECT_EQ(shown, (std::vector<QString>{"Hel", "Hello"}));
    EXPECT_EQ(wholeStateChangesWhileStreaming, 0);
    const auto& sentBody = request("/assist/stream").json;
    // Comparing the dumped text fixes the order of the keys as well as their values. The history
    // ends before the current request, which travels in "text" alone.
    EXPECT_EQ(sentBody.dump(),
              R"({"text":"hi there","pending":null,"context_app":null,)"
              R"("history":[{"who":"You","text":"hello"},{"who":"Zivo","text":"Hi!"}],)"
              R"("settings":{"speak_replies":"on","voice":"male","voice_wave":"on","hands_free":"off",)"
              R"("launch_at_login":"off","private_speech":"off"},"reminders":["call mum"],"spoken":false,)"
              R"("speak":true,"voice":"buddy_george"})");
    EXPECT_EQ(state().answer, "Hello");
    EXPECT_EQ(lastMessage(), (ChatEntry{"Zivo", "Hello", "Planner → Web"}));
    EXPECT_EQ(state().messages[state().messages.size() - 2], (ChatEntry{"You", "hi there", std::nullopt}));
    EXPECT_EQ(state().pending, "note_content");
    // A reply with a pending marker opens a follow-up window of 45 seconds, counted from the fixed
    // clock.
    EXPECT_EQ(state().followUpUntil, kNow + 45s);
    EXPECT_EQ(state().notes.size(), 1u);
    EXPECT_TRUE(state().online);
    EXPECT_FALSE(state().busy);
    EXPECT_FALSE(state().streaming);
    EXPECT_EQ(state().liveReply, std::nullopt);
    EXPECT_EQ(state().orbFlash, "done");
    EXPECT_EQ(sent, std::vector<QString>{"hi there"});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("ZivoLatency request: ")) << log[0].toStdString();
    // The 5 is the result's timing_ms, and of the two agents only the first is named.
    EXPECT_TRUE(log[0].endsWith(" ms (backend 5 ms, Planner)")) << log[0].toStdString();
    EXPECT_EQ(host.methods(), std::vector<QString>{"speak"});
    EXPECT_EQ(host.argumentsOf("speak")[0], Json::parse(R"({"text":"Hello","private":false,"localOnly":false})"));
    // The flash ends through a timer, so the fake source must be advanced by hand; no real waiting
    // is involved.
    timers.advance(1200ms);
    EXPECT_EQ(state().orbFlash, std::nullopt);
}

// The first request has nothing pending. Its reply sets "note", which the second request carries
// because no time has passed.
TEST_F(TurnTest, APendingMarkerGoesOnlyInsideTheFollowUpWindow) {
    for (int i = 0; i < 3; ++i) {
        backend.script("/assist/stream", ScriptedReply::lines({resultLine({{"reply", "Ok"}, {"pending", "note"}})}));
    }
    ask("save a note");
    ask("buy oat milk");
    // One second more than the 45-second window that the second reply opened, so the marker it set
    // is no longer sent.
    clock.advance(46s);
    ask("later");
    EXPECT_EQ(request("/assist/stream", 0).json["pending"], nullptr);
    EXPECT_EQ(request("/assist/stream", 1).json["pending"], "note");
    EXPECT_EQ(request("/assist/stream", 2).json["pending"], nullptr);
}

// A 400 on the stream is not the end of the turn: the same request goes to /assistant, whose body
// leaves out "speak".
TEST_F(TurnTest, ARefusedStreamIsAskedAgainOnThePlainPath) {
    backend.script("/assist/stream",
                   ScriptedReply::json(400, {{"error", "Command must contain 1 to 4000 characters"}}));
    backend.script("/assistant", ScriptedReply::json(200, {{"reply", "Plain answer"}}));
    ask("open Safari");
    EXPECT_EQ(turnPaths(), (std::vector<QString>{"/assist/stream", "/assistant"}));
    EXPECT_FALSE(request("/assistant").json.contains("speak"));
    EXPECT_EQ(state().answer, "Plain answer");
}

// Each failure runs as a typed and as a control turn. Typed turns give a general sentence, control
// turns a more exact one: a stream that ends early is "Sorry" to the first and "The answer stopped
// early." to the second.
TEST_F(TurnTest, FailuresEndInTheTurnsSentence) {
    struct Case {
        const char* name;
        std::optional<ScriptedReply> stream;  // nothing: the backend is not there
        QString typed;
        QString control;
    };
    const QString unreachable = QStringLiteral("Could not reach the backend.");
    const Case cases[] = {
        {"a stream without a result", ScriptedReply::lines({delta("Half")}), kSorry, "The answer stopped early."},
        {"no connection", std::nullopt, kHelperDown, unreachable},
        {"a result without a text reply", ScriptedReply::lines({resultLine({{"reply", 42}})}), kSorry, unreachable},
        {"a garbage stream", ScriptedReply::bytes({"<<<garbage>>>\n\x01\x02"}), kSorry, "The answer stopped early."},
        {"refused twice", ScriptedReply::json(400, {{"error", "Invalid reminders"}}), kSorry, "Invalid reminders"},
    };
    for (const Case& c : cases) {
        for (const bool control : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (control ? ", control" : ", typed"));
            if (c.stream) {
                backend.script("/assist/stream", *c.stream);
                // This is the second refusal, met by a turn that falls back after the stream's
                // 400. The sentence a control turn gives is this error text.
                backend.script("/assistant", ScriptedReply::json(400, {{"error", "Invalid reminders"}}));
                build(QUrl(backend.base()));
            } else {
                // Listening on port 0 has the system pick a free port. Closing it again leaves an
                // address where nobody answers, so the connection is refused.
                QTcpServer closed;
                closed.listen(QHostAddress::LocalHost, 0);
                const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
                closed.close();
                build(base);
            }
            // Only this turn's calls: the last model's end may have called the host.
            host.calls.clear();
            if (control) voiceOn("control");
            ask("open Safari", {control, control});
            const QString sentence = control ? c.control : c.typed;
            EXPECT_EQ(state().answer, sentence);
            EXPECT_EQ(lastMessage(), (ChatEntry{"Zivo", sentence, std::nullopt}));
            EXPECT_FALSE(state().busy);
            EXPECT_EQ(state().orbFlash, "failed");
            if (control) {
                // A failed control turn is told to the user by sound, caption and speech, in this
                // order. The chime's false stands for failure here, and the caption puts a cross
                // before the sentence. A typed failure makes no host call.
                EXPECT_EQ(host.methods(), (std::vector<QString>{"pause", "chime", "hudCaption", "speak"}));
                EXPECT_EQ(host.argumentsOf("chime")[0], false);
                EXPECT_EQ(host.argumentsOf("hudCaption")[0], ("✗ " + sentence).toStdString());
            } else {
                EXPECT_TRUE(host.calls.empty());
            }
        }
    }
}

// The helper's sentence says the cause and the way out; no turn hides it
// behind "Sorry" or promises a moment that will not help.
TEST_F(TurnTest, ABackendThatCannotServeOrIsGoneGivesTheHelpersSentence) {
    const QString damaged = QStringLiteral("The database /d/zivo.sqlite3 is damaged. See the keys card.");
    // Unlike the 400 in the table above, which a typed turn turns into "Sorry", a 503 has its own
    // error text shown. Both paths are scripted with it, so the result is the same if the turn
    // falls back.
    backend.script("/assist/stream", ScriptedReply::json(503, {{"error", damaged.toStdString()}}));
    backend.script("/assistant", ScriptedReply::json(503, {{"error", damaged.toStdString()}}));
    ask("open Safari");
    EXPECT_EQ(lastMessage(), (ChatEntry{"Zivo", damaged, std::nullopt}));

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    build(base);
    const QString stopped = QStringLiteral("The background helper isn’t running, so nothing was done.");
    // Replaces the sentence used when the backend cannot be reached. It is set on the client, so
    // it must follow build, which makes a new one.
    client->setAbsence(stopped);
    ask("open Safari");
    EXPECT_EQ(lastMessage(), (ChatEntry{"Zivo", stopped, std::nullopt}));
}

// Steps run one after another and are numbered from 1. The second fails, so the host sees two
// calls, the third step never runs, and the prepared "All done." gives way to the failure.
TEST_F(TurnTest, AStepListStopsAtTheFailingStep) {
    backend.script("/assist/stream",
                   ScriptedReply::lines({resultLine(
                       {{"reply", "All done."}, {"actions", {openSafari("1"), openSafari("2"), openSafari("3")}}})}));
    host.script("performMacAction", {hostValue({{"success", true}, {"message", "Opened."}}),
                                     hostValue({{"success", false}, {"message", "Safari is missing."}})});
    ask("morning routine");
    EXPECT_EQ(host.argumentsOf("performMacAction").size(), 2u);
    EXPECT_EQ(state().answer, "Stopped at step 2: Safari is missing.");
    EXPECT_EQ(state().orbFlash, "failed");
}

TEST_F(TurnTest, APausedPlanSendsTheOutcomesOfItsStepsUpToTheFirstFailure) {
    backend.script(
        "/assist/stream",
        ScriptedReply::lines({resultLine({{"reply", "Working on it…"},
                                          {"continuation", "tok"},
                                          {"actions", {openSafari("a"), openSafari("b"), openSafari("c")}}})}));
    backend.script("/assist/continue/stream", ScriptedReply::lines({resultLine({{"reply", "Partly done."}})}));
    // Success must be the boolean true; the text "true" counts as a failure. Step b is therefore
    // sent as failed and c is missing from the results. The messages go back word for word,
    // including "Of course.", which a single action's answer would drop.
    host.script("performMacAction", {hostValue({{"success", true}, {"message", "Of course. Opened Safari."}}),
                                     hostValue({{"success", "true"}, {"message", "Hmm."}})});
    ask("plan something");
    EXPECT_EQ(request("/assist/continue/stream").json,
              Json::parse(R"({"continuation":"tok","results":[)"
                          R"({"id":"a","success":true,"message":"Of course. Opened Safari."},)"
                          R"({"id":"b","success":false,"message":"Hmm."}],)"
                          R"("context_app":"Firefox","speak":true,"voice":"buddy_george"})"));
    EXPECT_EQ(state().answer, "Partly done.");
}

// A backend that keeps pausing must not hold the turn forever. The first reply and ten
// continuations make eleven paused replies, but the host acts ten times: the action in the last
// one is not run, and its reply becomes the answer.
TEST_F(TurnTest, ContinuationsStopAfterTen) {
    const Json paused =
        resultLine({{"reply", "Working on it…"}, {"continuation", "tok"}, {"actions", {openSafari("1")}}});
    backend.script("/assist/stream", ScriptedReply::lines({paused}));
    // One more than the limit, so that an eleventh continuation would find a reply and show up in
    // the count.
    for (int i = 0; i < 11; ++i) backend.script("/assist/continue/stream", ScriptedReply::lines({paused}));
    host.script("performMacAction", {hostValue({{"success", true}, {"message", "Opened."}})});
    ask("loop");
    const auto paths = turnPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), QStringLiteral("/assist/continue/stream")), 10);
    EXPECT_EQ(host.argumentsOf("performMacAction").size(), 10u);
    EXPECT_EQ(state().answer, "Working on it…");
}

TEST_F(TurnTest, ASingleActionAnswersWithItsOutcome) {
    struct Case {
        Json result;
        HostAnswer host;
        QString reply;
        std::optional<QString> context;
    };
    // The outcome replaces the prepared reply, and a leading "Of course." is cut off. A successful
    // action also sets the context app, taken from the host's "app" if present, as with Chromium.
    // Failures, and a null answer that confirms nothing, leave it unset.
    const Case cases[] = {
        {{{"reply", "Opening Safari."}, {"mac_action", {{"kind", "open_app"}, {"app", "safari"}}}},
         hostValue({{"success", true}, {"message", "Of course. Safari is open."}}),
         "Safari is open.",
         "Firefox"},
        {{{"reply", "Opening Safari."}, {"mac_action", {{"kind", "open_app"}, {"app", "safari"}}}},
         hostNotImplemented(),
         "Computer controls aren’t available on Linux yet.",
         std::nullopt},
        {{{"reply", "Opening Safari."}, {"mac_action", {{"kind", "open_app"}, {"app", "safari"}}}},
         hostError("denied"),
         "The system couldn’t complete that action. Please try it yourself.",
         std::nullopt},
        {{{"reply", "Searching."}, {"mac_action", {{"kind", "web_search"}, {"query", "cats"}}}},
         hostValue({{"success", true}, {"message", "Searched."}, {"app", "Chromium"}}),
         "Searched.",
         "Chromium"},
        {{{"reply", "Searching."}, {"mac_action", {{"kind", "web_search"}}}},
         hostValue(nullptr),
         "I couldn’t confirm that the action completed.",
         std::nullopt},
        {{{"reply", "Switching."}, {"app_action", {{"kind", "setting"}, {"name", "warp"}, {"value", "on"}}}},
         hostValue(nullptr),
         "That Zivo setting isn’t supported.",
         std::nullopt},
    };
    for (const Case& c : cases) {
        backend.script("/assist/stream", ScriptedReply::lines({resultLine(c.result)}));
        // A fresh model for each case, so that a context app set by one does not pass for the
        // result of the next.
        build(QUrl(backend.base()));
        host.script("performMacAction", {c.host});
        // A host without speech does not change the answer, which keeps these cases about the
        // action alone.
        host.script("speak", {hostNotImplemented()});
        ask("do it");
        EXPECT_EQ(state().answer, c.reply) << c.result.dump();
        EXPECT_EQ(state().contextApp, c.context) << c.result.dump();
    }
}

// The two speak results are used in turn. A host that lacks speech leaves the answer standing,
// while an error from one that has it makes the second turn fail with "Sorry".
TEST_F(TurnTest, ASayToAHostWithoutSpeechKeepsTheAnswerAndAPlatformErrorFailsTheTurn) {
    backend.script("/assist/stream", ScriptedReply::lines({resultLine({{"reply", "Hello"}})}));
    backend.script("/assist/stream", ScriptedReply::lines({resultLine({{"reply", "Hello"}})}));
    host.script("speak", {hostNotImplemented(), hostError("no audio device")});
    ask("hi");
    EXPECT_EQ(state().answer, "Hello");
    ask("hi");
    EXPECT_EQ(state().answer, kSorry);
}

// The "speech" line starts live speech during the stream, and the result names the same id. The
// finished reply is then passed on once through liveSpeechText, and a normal speak follows only if
// the live one failed.
TEST_F(TurnTest, LiveSpeechIsNotSaidAgainUnlessItFailed) {
    for (const bool liveFails : {false, true}) {
        SCOPED_TRACE(liveFails ? "live speech failed" : "live speech ran");
        host.calls.clear();
        ScriptedReply reply = ScriptedReply::lines({delta("Hi"),
                                                    {{"type", "speech"}, {"id", "abc"}, {"private", true}},
                                                    delta(" there"),
                                                    resultLine({{"reply", "Hi there"}, {"speech_id", "abc"}})});
        reply.gap = 30ms;
        // Chunks count from 0, so 3 is the result line. The failure is planted after live speech
        // has begun at chunk 1 and before the turn decides whether to speak again.
        reply.beforeChunk = [this, liveFails](std::size_t index) {
            if (index == 3 && liveFails) HomeModelSeed::seed(*model, [](HomeState& s) { s.liveSpeechFailed = true; });
        };
        backend.script("/assist/stream", reply);
        build(QUrl(backend.base()));
        voiceOn("talk");
        ask("hello", {false, true});
        ASSERT_EQ(host.argumentsOf("speakLive").size(), 1u);
        EXPECT_EQ(host.argumentsOf("speakLive")[0], Json::parse(R"({"id":"abc","private":true})"));
        ASSERT_EQ(host.argumentsOf("liveSpeechText").size(), 1u);
        EXPECT_EQ(host.argumentsOf("liveSpeechText")[0], "Hi there");
        EXPECT_EQ(state().lastSaid, "Hi there");
        if (liveFails) {
            EXPECT_EQ(host.argumentsOf("speak").size(), 1u);
        } else {
            EXPECT_TRUE(host.argumentsOf("speak").empty());
            EXPECT_EQ(state().liveSpokenReply, "Hi there");
        }
    }
}

TEST_F(TurnTest, AStaleVoiceEpochRunsNoActionAndSpeaksNothing) {
    ScriptedReply reply = ScriptedReply::lines(
        {delta("Opening"),
         resultLine({{"reply", "Opening."}, {"mac_action", {{"kind", "open_app"}, {"app", "safari"}}}})});
    reply.gap = 30ms;
    // Raising the epoch before chunk 1 makes the running turn stale after its first delta. Its
    // result still arrives but is dropped: no action, no speech and no "Zivo" entry, though busy
    // is released.
    reply.beforeChunk = [this](std::size_t index) {
        if (index == 1) HomeModelSeed::seed(*model, [](HomeState& s) { ++s.voiceEpoch; });
    };
    backend.script("/assist/stream", reply);
    voiceOn("talk");
    ask("open Safari", {false, true});
    EXPECT_TRUE(host.argumentsOf("performMacAction").empty());
    EXPECT_TRUE(host.argumentsOf("speak").empty());
    EXPECT_EQ(lastMessage().who, "You");
    EXPECT_FALSE(state().busy);
}

TEST_F(TurnTest, AViewClosedMidTurnIsNotWrittenAndAsksNothingQueued) {
    ScriptedReply reply = ScriptedReply::lines({delta("Hel"), delta("lo"), resultLine({{"reply", "Hello"}})});
    reply.gap = 30ms;
    // First a spoken request is queued behind the running turn, then the model is disposed before
    // the result arrives. Neither the result nor the queued request may have an effect after that.
    reply.beforeChunk = [this](std::size_t index) {
        if (index == 1) model->askZivo("queued", {false, true});
        if (index == 2) model->dispose();
    };
    backend.script("/assist/stream", reply);
    voiceOn("talk");
    ask("hello", {false, true});
    EXPECT_EQ(lastMessage(), (ChatEntry{"You", "hello", std::nullopt}));
    // This is the text a new model starts with, so the turn wrote no answer.
    EXPECT_EQ(state().answer, "Type a command or use keyboard dictation.");
    // Gives a queued request time to reach the backend if it were wrongly sent, since its absence
    // could not be seen at once.
    testing::pumpFor(100ms);
    EXPECT_EQ(turnPaths(), std::vector<QString>{"/assist/stream"});
    EXPECT_TRUE(host.argumentsOf("speak").empty());
}

TEST_F(TurnTest, ASpokenRequestDuringAStreamIsAskedAfterItAndOnlyTheLatest) {
    ScriptedReply first = ScriptedReply::lines({delta("One"), delta(" two"), resultLine({{"reply", "One two"}})});
    first.gap = 30ms;
    // Both requests arrive during the stream. There is room for one waiting request, so "third"
    // replaces "second", and the backend sees two turns in all.
    first.beforeChunk = [this](std::size_t index) {
        if (index == 1) {
            model->askZivo("second", {false, true});
            model->askZivo("third", {false, true});
        }
    };
    backend.script("/assist/stream", first);
    backend.script("/assist/stream", ScriptedReply::lines({resultLine({{"reply", "Three"}})}));
    voiceOn("talk");
    ask("first", {false, true});
    // The queued turn starts after the first and may still be running when ask returns, so its
    // answer is waited for.
    ASSERT_TRUE(testing::waitUntil([&] { return state().answer == u"Three"; }));
    EXPECT_EQ(request("/assist/stream", 1).json["text"], "third");
    EXPECT_EQ(request("/assist/stream", 1).json["spoken"], true);
    EXPECT_EQ(turnPaths().size(), 2u);
}

TEST_F(TurnTest, WhileBusyATypedRequestIsDroppedAndASpokenOneWaits) {
    // Busy is set by hand with no turn behind it, so nothing ends that would take up the waiting
    // request. The spoken one therefore gets "One moment." and sends nothing, while the typed one
    // leaves no trace at all.
    HomeModelSeed::seed(*model, [](HomeState& s) { s.busy = true; });
    ask("typed");
    EXPECT_TRUE(host.calls.empty());
    ask("spoken", {false, true});
    EXPECT_EQ(host.argumentsOf("speak").at(0)["text"], "One moment.");
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_TRUE(state().messages.empty());
}

}  // namespace
}  // namespace zivo::assistant
