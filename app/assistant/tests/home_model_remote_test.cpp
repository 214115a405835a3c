/*
 * Checks two ways in which work reaches the home model: commands that a phone has left at the
 * backend, and requests made from the window. For a phone's command the model reads /connections,
 * fetches a job from /connections/next, runs it through the host and posts the outcome to
 * /connections/result. The window's requests go through mutate and runCommand, whose replies end
 * up in the state, in signals or in a notice. Replies are scripted before the call, and the tests
 * then read the recorded requests, host calls and state. Both ways share the busy flag, which the
 * tests seed or hold up with a delayed reply.
 */
#include "app/assistant/testing/home_model_seed.h"
#include "app/assistant/tests/home_fixture.h"

namespace zivo::assistant {
namespace {

using namespace std::chrono_literals;
using zivo::testing::ScriptedReply;

class RemoteJobTest : public HomeTest {
protected:
    // The bodies sent to one path, in order.
    std::vector<nlohmann::ordered_json> sent(const char* path) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& request : backend.requests()) {
            if (request.path == QString::fromLatin1(path)) out.push_back(request.json);
        }
        return out;
    }
    // Builds the answer to the first request of a poll. A poll goes on to fetch a job when Wi-Fi
    // is enabled and the pending count is a number above zero, so these are the two values that
    // tests vary.
    static ScriptedReply connections(int pending, bool wifi = true) {
        return ScriptedReply::json(200, {{"wifi_enabled", wifi},
                                         {"pending_commands", pending},
                                         {"peers", {{{"id", "p1"}, {"name", "Sam's phone"}, {"online", true}}}}});
    }
    // The id and name come back in the assertions: the id in the posted result, the name in front
    // of the chat line. The action can be any JSON, so that a malformed one can be sent too.
    static ScriptedReply job(nlohmann::ordered_json action) {
        return ScriptedReply::json(200, {{"job", {{"id", "j7"}, {"name", "Sam's phone"}, {"action", action}}}});
    }
};

TEST_F(RemoteJobTest, APhonesCommandRunsAndIsReported) {
    HomeModelSeed::seed(*model, [](HomeState& s) {
        // Eight entries, "0" to "7", fill the log. The job's line makes nine, the oldest is
        // dropped, and the log ends with eight entries that start at "1".
        for (int i = 0; i < 8; ++i) s.messages.push_back({"You", QString::number(i), std::nullopt});
    });
    backend.script("/connections", connections(1));
    backend.script("/connections/next", job({{"kind", "open_app"}, {"app", "photos"}}));
    backend.script("/connections/result", ScriptedReply::json(200, {{"ok", true}}));
    host.script("performMacAction", {hostValue({{"success", true}, {"message", "Opened Photos."}})});

    run(model->pollConnections());

    EXPECT_EQ(sent("/connections/next"), std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::object()});
    // Objects of ordered_json compare their keys in order, so this also fixes "id" before
    // "message". The phone gets the bare outcome; the "Sam's phone: " prefix is for the local chat
    // log only.
    EXPECT_EQ(sent("/connections/result"), std::vector<nlohmann::ordered_json>{nlohmann::ordered_json::parse(
                                               R"({"id":"j7","message":"Opened Photos."})")});
    EXPECT_EQ(host.argumentsOf("performMacAction"), (std::vector<Json>{{{"kind", "open_app"}, {"app", "photos"}}}));
    ASSERT_EQ(state().messages.size(), 8u);
    EXPECT_EQ(state().messages.back(), (ChatEntry{"Remote", "Sam's phone: Opened Photos.", std::nullopt}));
    EXPECT_EQ(state().messages.front().text, "1");
    // The count is still the one the poll read before it ran the job; finishing a job does not
    // lower it.
    EXPECT_EQ(state().connections["pending_commands"], 1);
    EXPECT_EQ(state().contextApp, std::nullopt);  // a phone's command is not the user's app
    EXPECT_FALSE(state().busy);
    EXPECT_FALSE(state().polling);
}

// A host that cannot do the action still leads to a posted result, which carries the reason. Two
// commands are pending here, yet the poll posts one result.
TEST_F(RemoteJobTest, AFailedCommandIsReportedWithTheHostsSentence) {
    backend.script("/connections", connections(2));
    backend.script("/connections/next", job({{"kind", "open_app"}, {"app", "photos"}}));
    backend.script("/connections/result", ScriptedReply::json(200, {{"ok", true}}));
    host.script("performMacAction", {hostNotImplemented()});
    run(model->pollConnections());
    ASSERT_EQ(sent("/connections/result").size(), 1u);
    EXPECT_EQ(sent("/connections/result")[0]["message"], "Computer controls aren’t available on Linux yet.");
}

// Five situations that must not lead to a job: a busy model, a count of zero, three commands with
// Wi-Fi off, a count sent as the text "3", and no count at all. The last two are treated like
// zero.
TEST_F(RemoteJobTest, APollOnlyRefreshesWhileBusyOrWithNothingToDo) {
    struct Case {
        ScriptedReply answer;
        bool busy;
    };
    const Case cases[] = {
        {connections(1), true},
        {connections(0), false},
        {connections(3, false), false},
        {ScriptedReply::json(200, {{"wifi_enabled", true}, {"pending_commands", "3"}}), false},
        {ScriptedReply::json(200, {{"wifi_enabled", true}}), false},
    };
    for (const Case& c : cases) {
        backend.script("/connections", c.answer);
        // The model is kept from case to case, so the flag is written each time; otherwise the
        // first case's true would block the later ones and hide what they test.
        HomeModelSeed::seed(*model, [&](HomeState& s) { s.busy = c.busy; });
        run(model->pollConnections());
        EXPECT_EQ(state().busy, c.busy);
        EXPECT_FALSE(state().polling);
    }
    // The backend and host record across the whole loop, so checking once here covers all five
    // cases.
    EXPECT_TRUE(sent("/connections/next").empty());
    EXPECT_TRUE(host.calls.empty());
}

// Replies for one path are used up in the order scripted, one poll each: a 500, an action that is
// a string, a null job, a 503 for the job, and a body that is not JSON. None may reach the host,
// add a chat line or leave a flag set.
TEST_F(RemoteJobTest, BadAnswersAndFailuresAreSilent) {
    backend.script("/connections", ScriptedReply::json(500, {{"error", "Remote is broken"}}));
    backend.script("/connections", connections(1));
    backend.script("/connections/next", job("open photos"));
    backend.script("/connections", connections(1));
    backend.script("/connections/next", ScriptedReply::json(200, {{"job", nullptr}}));
    backend.script("/connections", connections(1));
    backend.script("/connections/next", ScriptedReply::json(503, {{"error", "busy"}}));
    backend.script("/connections", ScriptedReply::bytes({"not json"}, "application/json"));
    for (int i = 0; i < 5; ++i) run(model->pollConnections());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(state().messages.empty());
    EXPECT_FALSE(state().busy);
    EXPECT_FALSE(state().polling);
    // The count comes from the last readable answer. The unreadable fifth one does not wipe the
    // connections already held.
    EXPECT_EQ(state().connections["pending_commands"], 1);
}

TEST_F(RemoteJobTest, PollsDoNotOverlapAndAClosedViewIsNotPolled) {
    ScriptedReply slow = connections(0);
    // The delay keeps the first poll in flight long enough for a second call to meet it.
    slow.headDelay = 100ms;
    backend.script("/connections", slow);
    bool firstDone = false;
    // The lambda needs a name that outlives the call: a coroutine reaches its captures through the
    // closure object, so a temporary one would leave it with dangling references after the first
    // suspension.
    auto first = [&]() -> QCoro::Task<void> {
        co_await model->pollConnections();
        firstDone = true;
    };
    // The returned task is dropped and the coroutine goes on by itself on the event loop. It has
    // already run up to its first wait, which is why polling is true on the next line.
    first();
    EXPECT_TRUE(state().polling);
    run(model->pollConnections());  // returns at once
    EXPECT_FALSE(firstDone);
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return firstDone; }));
    // One request in total: the overlapping poll sent nothing, and with zero pending the first one
    // asked for no job.
    EXPECT_EQ(backend.paths().size(), 1u);
    model->dispose();
    run(model->pollConnections());
    EXPECT_EQ(backend.paths().size(), 1u);
}

TEST_F(RemoteJobTest, ATurnWaitsForARunningJob) {
    ScriptedReply slowJob = job({{"kind", "open_app"}, {"app", "photos"}});
    // Delaying the job's reply holds the model in the busy stretch, so that the typed request
    // below arrives in the middle of it.
    slowJob.headDelay = 100ms;
    backend.script("/connections", connections(1));
    backend.script("/connections/next", slowJob);
    backend.script("/connections/result", ScriptedReply::json(200, {{"ok", true}}));
    bool polled = false;
    auto poll = [&]() -> QCoro::Task<void> {
        co_await model->pollConnections();
        polled = true;
    };
    poll();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return state().busy; }));
    run(model->askZivo(QStringLiteral("open safari")));  // typed while busy: dropped
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return polled; }));
    for (const QString& path : backend.paths()) EXPECT_NE(path, "/assist/stream");
}

class MutateTest : public HomeTest {};

// The third argument of mutate chooses which field is cleared on success. With true the note
// editor is told to clear; when it is left out, the command field is. Each counter is checked
// after both calls to show that the signals do not mix.
TEST_F(MutateTest, ANoteSaveTakesTheSnapshotAndClearsTheEditor) {
    int editorCleared = 0;
    int commandCleared = 0;
    QObject::connect(model.get(), &HomeModel::editorCleared, [&] { ++editorCleared; });
    QObject::connect(model.get(), &HomeModel::commandFieldCleared, [&] { ++commandCleared; });
    backend.script("/notes/save",
                   ScriptedReply::json(200, {{"notes", {{{"id", 1}, {"title", "Shopping"}, {"body", "milk"}}}},
                                             {"devices", {{"Lamp", true}}}}));
    run(model->mutate(QStringLiteral("/notes/save"), Json{{"title", "Shopping"}, {"body", "milk"}}, true));
    EXPECT_EQ(backend.requests()[0].json, nlohmann::ordered_json::parse(R"({"title":"Shopping","body":"milk"})"));
    EXPECT_EQ(state().notes.size(), 1u);
    EXPECT_EQ(state().devices, (Json{{"Lamp", true}}));
    EXPECT_TRUE(state().online);
    EXPECT_FALSE(state().busy);
    EXPECT_EQ(editorCleared, 1);
    EXPECT_EQ(commandCleared, 0);

    backend.script("/command", ScriptedReply::json(200, {{"reply", "Done"}}));
    run(model->mutate(QStringLiteral("/command"), Json{{"text", "lamp on"}}));
    EXPECT_EQ(editorCleared, 1);
    EXPECT_EQ(commandCleared, 1);
    EXPECT_EQ(state().answer, "Done");
}

// The notice takes the backend's own "error" text if there is one, falls back to "Request failed"
// for a JSON answer without it, and blames the connection if the body is not JSON.
TEST_F(MutateTest, AFailureShowsTheSentenceAndMarksTheBackendOffline) {
    struct Case {
        std::optional<ScriptedReply> reply;
        const char* notice;
    };
    const Case cases[] = {
        {ScriptedReply::json(400, {{"error", "Note text is required"}}), "Note text is required"},
        {ScriptedReply::json(500, nlohmann::ordered_json::object()), "Request failed"},
        {ScriptedReply::bytes({"<html>"}, "text/html"), "Could not reach the backend."},
    };
    for (const Case& c : cases) {
        // Each failure marks the model offline, so online is set again before each case to show
        // that this failure cleared it.
        HomeModelSeed::seed(*model, [](HomeState& s) { s.online = true; });
        backend.script("/notes/save", *c.reply);
        run(model->mutate(QStringLiteral("/notes/save"), Json{{"title", ""}, {"body", ""}}, true));
        EXPECT_EQ(state().messages.back(), (ChatEntry{"Notice", c.notice, std::nullopt}));
        EXPECT_FALSE(state().online);
        EXPECT_FALSE(state().busy);
    }
}

TEST_F(MutateTest, NothingIsSentWhileBusy) {
    HomeModelSeed::seed(*model, [](HomeState& s) { s.busy = true; });
    run(model->mutate(QStringLiteral("/devices/set"), Json{{"name", "Lamp"}, {"active", true}}));
    EXPECT_TRUE(backend.requests().empty());
    // The refused call leaves the flag alone, since it belongs to whatever work set it.
    EXPECT_TRUE(state().busy);
}

// The window's dialogs, scripted.
class ScriptedDialogs final : public HomeDialogs {
public:
    QCoro::Task<bool> confirm(QString title, QString, QString) override {
        asked.append(title);
        co_return answer;
    }
    // The result tells the model whether the notice could be shown. On false the model writes it
    // to the chat log instead, as "Logged." shows below.
    bool showNotice(const QString& text) override {
        notices.append(text);
        return hasSnackBar;
    }
    bool answer = true;
    bool hasSnackBar = true;
    QStringList asked;
    QStringList notices;
};

TEST_F(MutateTest, NoticesAndQuestionsGoToTheWindowWhenItCanShowThem) {
    // With no dialogs set, a question counts as answered with no, so nothing is deleted without a
    // confirmation.
    EXPECT_FALSE(run(model->confirm("Delete note?", "Cancel", "Delete")));
    model->notify(QStringLiteral("Saved."));
    // With false as the second argument, a notice that has no window to go to is dropped instead
    // of logged.
    model->notify(QStringLiteral("Quiet."), false);
    EXPECT_EQ(state().messages, (std::vector<ChatEntry>{{"Notice", "Saved.", std::nullopt}}));

    ScriptedDialogs dialogs;
    model->setDialogs(&dialogs);
    EXPECT_TRUE(run(model->confirm("Delete note?", "Cancel", "Delete")));
    model->notify(QStringLiteral("Shown."));
    dialogs.hasSnackBar = false;
    model->notify(QStringLiteral("Logged."));
    EXPECT_EQ(dialogs.asked, QStringList{"Delete note?"});
    EXPECT_EQ(dialogs.notices, (QStringList{"Shown.", "Logged."}));
    EXPECT_EQ(state().messages.back(), (ChatEntry{"Notice", "Logged.", std::nullopt}));
    // The dialogs object dies at the end of this body while the fixture's model lives on, so the
    // model has to let go of it first.
    model->setDialogs(nullptr);
}

// The text is trimmed before it is judged and sent: three spaces send nothing, and "  hello " goes
// out as "hello". Events are drained before the empty check so that a request started late would
// be seen.
TEST_F(MutateTest, RunCommandAsksOnlyForText) {
    model->runCommand(QStringLiteral("   "));
    zivo::testing::drainEvents();
    EXPECT_TRUE(backend.requests().empty());
    backend.script("/assist/stream", ScriptedReply::lines({{{"type", "result"}, {"reply", "Hi"}}}));
    model->runCommand(QStringLiteral("  hello "));
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return state().answer == u"Hi"; }));
    EXPECT_EQ(backend.requests()[0].json["text"], "hello");
}

}  // namespace
}  // namespace zivo::assistant
