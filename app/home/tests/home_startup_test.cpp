/*
 * Drives the start-up of the home window against a scripted HTTP backend and fakes for the hosts,
 * the gate, the supervisor and the preferences. Mounting and loading come first, then the one-time
 * task import, the permission step with hands-free listening, and the mail, memory and reminder
 * deliveries. Timers move only when a test advances them, while HTTP answers arrive through the
 * event loop. So a test waits with waitUntil for what must happen, and pumps events for a short
 * while before checking that something did not.
 */
#include "app/assistant/testing/home_model_seed.h"
#include "app/base/background_task.h"
#include "app/home/preference_migrations.h"
#include "app/home/tests/startup_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zivo::home {
namespace {

using namespace std::chrono_literals;
using assistant::ChatEntry;
using assistant::hostValue;
using assistant::MailItem;
using zivo::testing::ScriptedBackend;
using zivo::testing::ScriptedReply;

// Holds exactly one note, which the mount test counts to see that the answer reached the state.
Json bootstrapAnswer() {
    return Json{{"ok", true}, {"notes", Json::parse(R"([{"id": 1, "title": "Milk"}])")}, {"devices", Json::object()}};
}

class HomeStartupTest : public ::testing::Test {
protected:
    HomeStartupTest() {
        backend.script("/bootstrap", ScriptedReply::json(200, bootstrapAnswer()));
        // The connections are polled again and again, so several answers are scripted ahead.
        // /tasks gets none here, because each test chooses its own through tasksAnswer(), or
        // leaves it out to make the request fail.
        for (int i = 0; i < 8; ++i) {
            backend.script("/connections",
                           ScriptedReply::json(200, Json{{"peers", Json::array()}, {"wifi_enabled", false}}));
        }
        backend.script("/speech/settings", ScriptedReply::json(200, Json{{"allow_private_speech", true}}));
        backend.script("/assistant/status", ScriptedReply::json(200, Json{{"ai_enabled", true}}));
    }
    void tasksAnswer(Json answer) { backend.script("/tasks", ScriptedReply::json(200, std::move(answer))); }

    // The backend is declared before the fixture because the fixture is built from its address.
    // Members are destroyed in reverse, so the backend also outlives what talks to it.
    ScriptedBackend backend;
    StartupFixture s{QUrl(backend.base())};
};

TEST_F(HomeStartupTest, MountCallsTheHostInOrderThenLoadsOnceTheBackendIsEnsured) {
    tasksAnswer(Json{{"tasks", Json::array()}});
    s.mountAndLoad();

    // The whole list is compared, so this checks the order of the calls and also that the mount
    // made no others.
    EXPECT_EQ(s.w.host.methods(),
              (std::vector<QString>{QStringLiteral("setLive"), QStringLiteral("setHUD"), QStringLiteral("setVoice")}));
    EXPECT_EQ(s.w.native.methods(), std::vector<QString>{QStringLiteral("getLaunchAtLogin")});
    EXPECT_EQ(s.w.bluetoothHost.methods(), std::vector<QString>{QStringLiteral("bluetoothState")});
    EXPECT_EQ(s.w.host.argumentsOf(QStringLiteral("setLive")), (std::vector<Json>{Json{{"bargeIn", true}}}));
    EXPECT_EQ(s.w.host.argumentsOf(QStringLiteral("setHUD")), std::vector<Json>{Json(true)});
    // The voice session is started once, by the mount: its events, the presence, the gate.
    EXPECT_TRUE(s.w.host.events);
    EXPECT_EQ(s.w.world.presence, QStringList{QStringLiteral("voice available")});
    EXPECT_FALSE(s.buddy.muted);
    EXPECT_TRUE(s.buddy.onHold);
    EXPECT_EQ(s.supervisor.ensures, 1);
    ASSERT_FALSE(backend.requests().empty());
    EXPECT_EQ(backend.requests()[0].path, QStringLiteral("/bootstrap"));
    // No old notes are stored in the preferences, so the first load sends an empty list.
    EXPECT_EQ(backend.requests()[0].json, nlohmann::ordered_json::parse(R"({"notes": []})"));
    EXPECT_TRUE(s.w.home->state().online);
    EXPECT_EQ(s.w.home->state().notes.size(), 1u);
    // The window can be online before the speech settings have answered, since they come from a
    // request of their own; hence the wait.
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return s.w.home->state().allowPrivateSpeech; }));
    EXPECT_EQ(s.w.mail.loads, 1);
    EXPECT_EQ(s.w.memory.calls, (QStringList{QStringLiteral("load"), QStringLiteral("start")}));
    EXPECT_TRUE(s.w.home->state().bargeIn);
    EXPECT_EQ(s.surroundings.events, &s.startup);
    EXPECT_EQ(s.gate.mailConnector, false);
}

TEST_F(HomeStartupTest, AFirstLaunchLeavesExactlyTheStartUpKeys) {
    s.w.run(migratePreferences(s.w.preferences));
    tasksAnswer(Json{{"tasks", Json::array()}});
    s.mountAndLoad();
    // The import flag is written only after /tasks has answered, so the keys are complete some
    // time after the load. The comparison below gives the verdict, also when this wait runs out.
    zivo::testing::waitUntil([&] { return s.w.preferences.values.size() == 5; });

    EXPECT_EQ(s.w.preferences.values,
              (std::map<QString, bool>{{QStringLiteral("hands_free_enabled"), true},
                                       {QStringLiteral("hands_free_reset_1"), true},
                                       {QStringLiteral("natural_voice_upgrade"), true},
                                       {QStringLiteral("reminders_imported_from_backend"), true},
                                       {QStringLiteral("speak_replies"), true}}));
    EXPECT_TRUE(s.w.preferences.texts.empty());
}

TEST_F(HomeStartupTest, ChoicesOfEarlierLaunchesStay) {
    // Seven stored choices, several of them the opposite of what a first launch leaves, such as
    // speak_replies and hands_free_enabled. A default written over any of them would show in the
    // comparison with the copy taken below.
    s.w.preferences.values = {
        {QStringLiteral("natural_voice_upgrade"), true}, {QStringLiteral("speak_replies"), false},
        {QStringLiteral("hands_free_reset_1"), true},    {QStringLiteral("hands_free_enabled"), false},
        {QStringLiteral("voice_muted"), true},           {QStringLiteral("barge_in"), false},
        {QStringLiteral("show_voice_hud"), false}};
    const auto before = s.w.preferences.values;
    s.w.run(migratePreferences(s.w.preferences));
    // With every permission granted, only the stored hands-free choice can be what keeps listening
    // off.
    s.gate.states = PermissionStates{QStringLiteral("granted"), QStringLiteral("granted"), QStringLiteral("granted")};
    s.startup.mount();
    s.w.run(s.startup.permissionStep());

    EXPECT_EQ(s.w.preferences.values, before);
    EXPECT_FALSE(s.w.home->state().speakReplies);
    EXPECT_TRUE(s.w.home->state().muted);
    EXPECT_TRUE(s.buddy.muted);
    EXPECT_FALSE(s.w.home->state().showVoiceHud);
    EXPECT_FALSE(s.w.home->state().bargeIn);
    EXPECT_EQ(s.w.host.argumentsOf(QStringLiteral("setLive")), (std::vector<Json>{Json{{"bargeIn", false}}}));
    EXPECT_EQ(s.w.host.argumentsOf(QStringLiteral("setHUD")), std::vector<Json>{Json(false)});
    EXPECT_TRUE(s.voice.toggles.empty());
    EXPECT_EQ(
        s.surroundings.log,
        QStringList{QStringLiteral("startup: permissions gated=false mic=granted speech=granted handsFree=false")});
}

TEST_F(HomeStartupTest, PollingAsksForTheConnectionsEveryTwoSecondsUntilDisposed) {
    tasksAnswer(Json{{"tasks", Json::array()}});
    s.mountAndLoad();
    // The first poll comes with the load itself. It must have ended before the clock moves, or the
    // next tick would be skipped and the count would stay at 1.
    zivo::testing::waitUntil([&] { return !s.w.home->state().polling; });
    EXPECT_EQ(s.sentTo(QStringLiteral("/connections")), 1);
    // Each round moves the clock by one interval: after 2 s the count must be 2, after 4 s it must
    // be 3.
    for (int i = 2; i <= 3; ++i) {
        s.w.timers.advance(2s);
        // A poll still in flight would let the next tick pass.
        EXPECT_TRUE(zivo::testing::waitUntil(
            [&] { return s.sentTo(QStringLiteral("/connections")) == i && !s.w.home->state().polling; }));
    }
    // A second load starts no second poll.
    s.w.run(s.w.model->load());
    zivo::testing::pumpFor(50ms);
    EXPECT_EQ(s.sentTo(QStringLiteral("/connections")), 3);

    // Listening is set on so that dispose() has something to stop; without it no "stop" is sent,
    // as the next test shows.
    assistant::HomeModelSeed::seed(*s.w.home, [](assistant::HomeState& st) { st.voiceOn = true; });
    s.startup.dispose();
    // Ten seconds would be room for five more polls if the timer still ran.
    s.w.timers.advance(10s);
    zivo::testing::pumpFor(50ms);
    EXPECT_EQ(s.sentTo(QStringLiteral("/connections")), 3);
    EXPECT_EQ(s.w.host.methods().back(), QStringLiteral("stop"));
    EXPECT_EQ(s.supervisor.disposals, 1);
    EXPECT_TRUE(s.gate.disposed);
    EXPECT_EQ(s.surroundings.events, nullptr);
    EXPECT_FALSE(s.w.home->mounted());
}

TEST_F(HomeStartupTest, DisposingWhileNotListeningSendsNoStop) {
    s.startup.dispose();
    const auto methods = s.w.host.methods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), QStringLiteral("stop")), 0);
}

TEST(HomeStartupOffline, ABackendThatIsDownLeavesTheWindowOfflineWithNothingStarted) {
    // The shared fixture is not used here, since its backend would answer. This address is
    // expected to refuse the connection.
    StartupFixture s{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    // Starting from online makes the later false mean something: the failed load has to clear it.
    assistant::HomeModelSeed::seed(*s.w.home, [](assistant::HomeState& st) { st.online = true; });
    s.mountAndLoad();
    s.w.timers.advance(10s);
    zivo::testing::pumpFor(50ms);

    EXPECT_FALSE(s.w.home->state().online);
    EXPECT_FALSE(s.w.home->state().busy);
    EXPECT_EQ(s.w.mail.loads, 0);
    EXPECT_TRUE(s.w.memory.calls.isEmpty());
    // The flag stays unwritten, so a later start with a working backend can still import the
    // tasks.
    EXPECT_FALSE(s.w.preferences.values.contains(QStringLiteral("reminders_imported_from_backend")));
}

// Typed at once, while the backend is still being made sure of: the request
// waits for that check and is then asked, instead of failing.
TEST_F(HomeStartupTest, ARequestTypedBeforeTheBackendIsCheckedWaitsForIt) {
    AsyncLatch starting;
    // The latch holds the supervisor's check open until the test releases it, which stretches the
    // short moment between the mount and a backend that is known to serve.
    s.supervisor.starting = &starting;
    s.startup.mount();
    // Run in the background because the request cannot finish before the latch opens; waiting for
    // it here would block the test.
    runInBackground(s.w.home->askZivo(QStringLiteral("hello")), QStringLiteral("typed at once"));
    zivo::testing::pumpFor(50ms);
    // A request may go out on either path, so the two counts are added. Zero means nothing was
    // sent early, while busy shows that the request was taken up and is waiting.
    EXPECT_EQ(s.sentTo(QStringLiteral("/assist/stream")) + s.sentTo(QStringLiteral("/assistant")), 0);
    EXPECT_TRUE(s.w.home->state().busy);
    starting.open();
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return !s.w.home->state().busy; }));
    EXPECT_GE(s.sentTo(QStringLiteral("/assist/stream")) + s.sentTo(QStringLiteral("/assistant")), 1);
}

// The header's cloud says what is true: off while no backend serves, with
// the few words of a data problem while one stands, and the data loaded
// again once one does.
TEST_F(HomeStartupTest, TheWindowIsOnlineOnlyWhileTheSupervisorSaysABackendServes) {
    tasksAnswer(Json{{"tasks", Json::array()}});
    s.mountAndLoad();
    ASSERT_TRUE(s.w.home->state().online);
    ASSERT_EQ(s.sentTo(QStringLiteral("/bootstrap")), 1);

    s.supervisor.change(false);
    EXPECT_FALSE(s.w.home->state().online);
    EXPECT_EQ(s.w.home->state().dataProblem, std::nullopt);
    // The problem is set before change() because that call is what makes the window look at the
    // supervisor again.
    s.supervisor.problem = QStringLiteral("Data file damaged");
    s.supervisor.change(false);
    zivo::testing::pumpFor(50ms);
    // Still the one request from the first load: news that no backend serves must not start
    // another.
    EXPECT_EQ(s.sentTo(QStringLiteral("/bootstrap")), 1);
    EXPECT_EQ(s.w.home->state().dataProblem, QStringLiteral("Data file damaged"));

    backend.script("/bootstrap", ScriptedReply::json(200, bootstrapAnswer()));
    s.supervisor.problem.reset();
    s.supervisor.change(true);
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return s.w.home->state().online && !s.w.home->state().busy; }));
    EXPECT_EQ(s.sentTo(QStringLiteral("/bootstrap")), 2);
    EXPECT_EQ(s.w.home->state().dataProblem, std::nullopt);
    // Told twice that a backend serves, the window loads only on the step from not serving to
    // serving, so the count stays at 2.
    s.supervisor.change(true);
    zivo::testing::pumpFor(50ms);
    EXPECT_EQ(s.sentTo(QStringLiteral("/bootstrap")), 2);

    s.startup.dispose();
    EXPECT_FALSE(s.supervisor.listener);
}

TEST_F(HomeStartupTest, ADataProblemStandingAtTheStartIsSaidWithoutWaitingForAChange) {
    // Both fields are set before the mount and change() is never called, so the window has to ask
    // for the standing problem itself.
    s.supervisor.serves = false;
    s.supervisor.problem = QStringLiteral("Data file damaged");
    s.mountAndLoad();
    EXPECT_EQ(s.w.home->state().dataProblem, QStringLiteral("Data file damaged"));
}

TEST_F(HomeStartupTest, ALoadAskedDuringATurnRunsOnceTheTurnHasEnded) {
    // A busy state stands for a turn in progress. Both loads below return without sending
    // anything, and together they leave one load to be made up for.
    assistant::HomeModelSeed::seed(*s.w.home, [](assistant::HomeState& st) { st.busy = true; });
    s.w.run(s.w.model->load());
    s.w.run(s.w.model->load());
    zivo::testing::pumpFor(50ms);
    EXPECT_EQ(s.sentTo(QStringLiteral("/bootstrap")), 0);

    // Nobody calls load() again: the end of the turn alone has to set the postponed one going.
    assistant::HomeModelSeed::seed(*s.w.home, [](assistant::HomeState& st) { st.busy = false; });
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return s.w.home->state().online && !s.w.home->state().busy; }));
    // Leaves time for a second request, so that a count of 1 means the two calls really became
    // one.
    zivo::testing::pumpFor(50ms);
    EXPECT_EQ(s.sentTo(QStringLiteral("/bootstrap")), 1);
}

TEST_F(HomeStartupTest, LegacyNotesGoToTheBackendAndADamagedValueCountsAsNone) {
    // The old notes are kept as JSON text under a single key, and the request carries them parsed,
    // with their fields unchanged.
    s.w.preferences.texts[QStringLiteral("notes")] = QStringLiteral(R"([{"title": "Old", "body": "kept"}])");
    s.w.run(s.w.model->load());
    EXPECT_EQ(backend.requests()[0].json,
              nlohmann::ordered_json::parse(R"({"notes": [{"title": "Old", "body": "kept"}]})"));

    // This parses as JSON but is an object where a list is expected, so it must count as no notes
    // and must not stop the load.
    s.w.preferences.texts[QStringLiteral("notes")] = QStringLiteral(R"({"title": "not a list"})");
    backend.script("/bootstrap", ScriptedReply::json(200, bootstrapAnswer()));
    s.w.run(s.w.model->load());
    zivo::testing::waitUntil([&] { return s.sentTo(QStringLiteral("/bootstrap")) == 2; });
    const auto& requests = backend.requests();
    // The first request was the first /bootstrap, so the search starts after it. Requests to other
    // paths may lie between the two loads, which is why the second is looked up by path and not by
    // position.
    const auto second = std::find_if(requests.begin() + 1, requests.end(),
                                     [](const auto& r) { return r.path == QStringLiteral("/bootstrap"); });
    ASSERT_NE(second, requests.end());
    EXPECT_EQ(second->json, nlohmann::ordered_json::parse(R"({"notes": []})"));
    EXPECT_TRUE(s.w.home->state().online);
}

// One answer of the backend as JSON text, with the number of reminders it should leave and the
// notice the user should see.
struct ImportCase {
    const char* answer;
    int reminders;
    const char* notice;  // none: ""
};

// Adds the parameter to the shared fixture in a class of its own, so the plain tests of that
// fixture need none.
class TaskImportTest : public HomeStartupTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(TaskImportTest, OldTasksMoveOnceWithTheirNotice) {
    tasksAnswer(Json::parse(GetParam().answer));
    s.w.run(s.w.model->importBackendTasksOnce());

    EXPECT_EQ(int(s.w.reminders.list().size()), GetParam().reminders);
    // An empty notice means that no message may appear at all, not that an empty one is shown.
    const std::vector<QString> expected =
        *GetParam().notice ? std::vector<QString>{QString::fromUtf8(GetParam().notice)} : std::vector<QString>{};
    EXPECT_EQ(s.w.messages, expected);
    // The flag is set for every case, also where the answer had no usable list: an answer that
    // arrived counts as the import done.
    EXPECT_EQ(s.w.preferences.values[QStringLiteral("reminders_imported_from_backend")], true);

    // The count is taken before the second call. With the flag set that call must send nothing, or
    // the same tasks would be added twice.
    const int asked = s.sentTo(QStringLiteral("/tasks"));
    s.w.run(s.w.model->importBackendTasksOnce());
    zivo::testing::pumpFor(20ms);
    EXPECT_EQ(s.sentTo(QStringLiteral("/tasks")), asked);
    EXPECT_EQ(int(s.w.reminders.list().size()), GetParam().reminders);
}

// In the first case the finished task moves as well, which makes 3. In the second, 7 and "text"
// are not objects and are passed over, leaving 1 and a notice in the singular. The last three have
// no tasks to move: an empty list, an object in place of the list, and no "tasks" at all.
INSTANTIATE_TEST_SUITE_P(
    Answers, TaskImportTest,
    ::testing::Values(ImportCase{R"({"tasks": [{"title": "Call mum", "due": "2027-01-20T18:00"},
                                 {"title": "Pay rent", "due": "2027-01-21T09:00"},
                                 {"title": "Old one", "done": true}]})",
                                 3, "Moved 3 tasks into Reminders."},
                      ImportCase{R"({"tasks": [{"title": "Call mum"}, 7, "text"]})", 1, "Moved 1 task into Reminders."},
                      ImportCase{R"({"tasks": []})", 0, ""}, ImportCase{R"({"tasks": {"title": "not a list"}})", 0, ""},
                      ImportCase{R"({"ok": true})", 0, ""}));

TEST_F(HomeStartupTest, AFailedTaskRequestIsTriedAgainNextTime) {
    // No answer scripted for /tasks: the backend answers 500.
    s.w.run(s.w.model->importBackendTasksOnce());
    // Unlike an odd answer, a failed request leaves no flag, so the next call asks again. The
    // empty list it then gets is enough to set the flag.
    EXPECT_FALSE(s.w.preferences.values.contains(QStringLiteral("reminders_imported_from_backend")));
    tasksAnswer(Json{{"tasks", Json::array()}});
    s.w.run(s.w.model->importBackendTasksOnce());
    EXPECT_TRUE(s.w.preferences.values.contains(QStringLiteral("reminders_imported_from_backend")));
}

TEST_F(HomeStartupTest, HostAnswersOfTheWrongTypeKeepTheDefaults) {
    // A list, a bare true and an error stand where the host should give maps or a plain success.
    // The mount must get through all three and leave both maps empty.
    s.w.bluetoothHost.script(QStringLiteral("bluetoothState"), {hostValue(Json::array({1, 2}))});
    s.w.native.script(QStringLiteral("getLaunchAtLogin"), {hostValue(true)});
    s.w.host.script(QStringLiteral("setHUD"), {assistant::hostError("no HUD")});
    s.startup.mount();
    zivo::testing::pumpFor(50ms);
    EXPECT_EQ(s.w.model->state().bluetooth, Json::object());
    EXPECT_EQ(s.w.home->state().loginItem, Json::object());

    // A second window with proper answers shows that both fields do get filled, so the empty maps
    // above come from refusing the wrong types and not from answers that were never read.
    StartupFixture again{QUrl(backend.base())};
    again.w.bluetoothHost.script(QStringLiteral("bluetoothState"), {hostValue(Json{{"state", "poweredOn"}})});
    again.w.native.script(QStringLiteral("getLaunchAtLogin"), {hostValue(Json{{"supported", false}})});
    again.startup.mount();
    zivo::testing::pumpFor(50ms);
    EXPECT_EQ(again.w.model->state().bluetooth, (Json{{"state", "poweredOn"}}));
    EXPECT_EQ(again.w.home->state().loginItem, (Json{{"supported", false}}));
}

// --- The permission step and hands-free listening.

PermissionStates states(const char* mic, const char* speech, const char* accessibility = "denied") {
    // The order is that of PermissionStates: microphone, speech, accessibility. The last defaults
    // to denied, so a test that grants only the first two also shows that listening does not need
    // it.
    return {QString::fromLatin1(mic), QString::fromLatin1(speech), QString::fromLatin1(accessibility)};
}

TEST_F(HomeStartupTest, WithoutAGateTheServicesStartAndHandsFreeListensOnce) {
    s.w.preferences.values[QStringLiteral("hands_free_enabled")] = true;
    s.gate.states = states("granted", "granted", "granted");
    s.startup.mount();
    s.w.run(s.startup.permissionStep());
    // permissionStep() has already started the services, and listening with them. These two
    // further calls must change nothing, which is why the counts below are all one.
    s.w.run(s.startup.launchServices());  // the permission panel closed
    s.startup.listenIfAllowed();

    EXPECT_EQ(
        s.surroundings.log,
        QStringList{QStringLiteral("startup: permissions gated=false mic=granted speech=granted handsFree=true")});
    EXPECT_EQ(s.surroundings.notificationRequests, 1);
    EXPECT_EQ(s.w.permissions.argumentsOf(QStringLiteral("controlPermissions")).size(), 1u);
    EXPECT_EQ(s.voice.toggles, std::vector<bool>{true});
    // Started on its own, listening leaves the hands-free preference alone.
    EXPECT_EQ(s.voice.remembered, std::vector<bool>{false});
}

TEST_F(HomeStartupTest, BehindTheGateListeningWaitsForMicrophoneAndSpeech) {
    s.gate.holds = true;
    // One of the two permissions is granted and the other not yet asked for; listening needs both,
    // so it has to wait.
    s.gate.states = states("granted", "notDetermined");
    s.startup.mount();
    s.w.run(s.startup.permissionStep());
    EXPECT_EQ(
        s.surroundings.log,
        QStringList{QStringLiteral("startup: permissions gated=true mic=granted speech=notDetermined handsFree=true")});
    EXPECT_EQ(s.surroundings.notificationRequests, 0);
    EXPECT_TRUE(s.voice.toggles.empty());
    EXPECT_TRUE(s.w.model->state().gated);

    s.gate.change(states("granted", "granted", "granted"));
    // The same reading comes twice because the gate reports every reading; only the first may
    // start listening.
    s.gate.change(states("granted", "granted", "granted"));
    EXPECT_EQ(s.voice.toggles, std::vector<bool>{true});
    EXPECT_TRUE(s.w.model->state().accessibilityGranted);
    // Everything granted, the checklist still waits for the user.
    EXPECT_TRUE(s.w.model->state().gated);
    EXPECT_EQ(s.surroundings.notificationRequests, 0);

    // Closing the panel starts the services, not a second listening.
    s.startup.closePermissions();
    // closePermissions() does not return a task to wait for, so the test waits for the first sign
    // that the services have started.
    zivo::testing::waitUntil([&] { return s.surroundings.notificationRequests > 0; });
    EXPECT_EQ(s.gate.closes, 1);
    EXPECT_FALSE(s.w.model->state().gated);
    EXPECT_EQ(s.surroundings.notificationRequests, 1);
    EXPECT_EQ(s.voice.toggles, std::vector<bool>{true});
}

// Leaving the checklist keeps it away at later starts while the same holds;
// once nothing holds, what holds later asks again.
TEST_F(HomeStartupTest, ALeftChecklistStaysAwayUntilSomethingChanges) {
    const QString key = QStringLiteral("permissions_dismissed");
    s.w.preferences.values[QStringLiteral("hands_free_enabled")] = true;
    s.gate.holds = true;
    s.gate.states = states("denied", "granted");
    s.startup.mount();
    s.w.run(s.startup.permissionStep());
    // The step hands the gate two things: the hands-free choice and the text of an earlier
    // dismissal, which is empty the first time.
    EXPECT_EQ(s.gate.startedHandsFree, true);
    EXPECT_EQ(s.gate.startedDismissed, QString());
    EXPECT_TRUE(s.w.model->state().gated);
    s.startup.closePermissions();
    zivo::testing::drainEvents();
    // What is stored is the permission and its state, not a plain yes, so a later start can tell
    // whether the same thing still holds.
    EXPECT_EQ(s.w.preferences.texts[key], QStringLiteral("microphone=denied"));
    // A later reading with the same hold brings nothing back.
    s.gate.change(states("denied", "granted"));
    EXPECT_FALSE(s.w.model->state().gated);

    // The next start's step is given the dismissal and keeps the rooms.
    s.w.run(s.startup.permissionStep());
    EXPECT_EQ(s.gate.startedDismissed, QStringLiteral("microphone=denied"));
    EXPECT_FALSE(s.w.model->state().gated);
    // The microphone let through: the dismissal is forgotten.
    s.gate.holds = false;
    s.gate.change(states("granted", "granted"));
    zivo::testing::drainEvents();
    // Looking up a missing key gives an empty text too, so this passes whether the entry was
    // emptied or removed.
    EXPECT_EQ(s.w.preferences.texts[key], QString());
}

// A computer without a microphone starts in the rooms without listening;
// hands-free starts once the host reports a microphone.
TEST_F(HomeStartupTest, WithoutAMicrophoneHandsFreeWaitsForOne) {
    s.w.preferences.values[QStringLiteral("hands_free_enabled")] = true;
    // "noDevice" is a state apart from "denied": the services start and the rooms open, and only
    // listening is put off.
    s.gate.states = states("noDevice", "granted");
    s.startup.mount();
    s.w.run(s.startup.permissionStep());
    EXPECT_EQ(s.surroundings.notificationRequests, 1);
    EXPECT_TRUE(s.voice.toggles.empty());
    EXPECT_FALSE(s.w.model->state().gated);
    // The gate tells of each reading, this one's too.
    s.gate.change(states("noDevice", "granted"));
    EXPECT_TRUE(s.voice.toggles.empty());
    EXPECT_TRUE(s.w.model->state().microphoneMissing);
    // The change from "noDevice" to "granted" is what starts listening, without another permission
    // step or mount.
    s.gate.change(states("granted", "granted"));
    EXPECT_EQ(s.voice.toggles, std::vector<bool>{true});
    EXPECT_FALSE(s.w.model->state().microphoneMissing);
}

TEST_F(HomeStartupTest, WithoutAHostSnapshotTheLineSaysNullAndTheServicesStart) {
    // The step runs without a mount and without a snapshot, so all three values in the line read
    // null. Listening starts all the same: a hands-free choice that was never stored does not hold
    // it back, nor do permissions nobody could report.
    s.w.run(s.startup.permissionStep());
    EXPECT_EQ(s.surroundings.log,
              QStringList{QStringLiteral("startup: permissions gated=false mic=null speech=null handsFree=null")});
    EXPECT_EQ(s.voice.toggles, std::vector<bool>{true});
}

TEST_F(HomeStartupTest, AFailingGateIsLoggedAndTheServicesStartAnyway) {
    // The gate's start fails instead of answering. The failure becomes a log line, and the step
    // goes on as if nothing held the app.
    s.gate.fails = true;
    s.w.run(s.startup.permissionStep());
    EXPECT_EQ(s.surroundings.log, QStringList{QStringLiteral("startup: permission check failed: the host went away")});
    EXPECT_EQ(s.surroundings.notificationRequests, 1);
}

TEST_F(HomeStartupTest, ListeningThatIsAlreadyOnIsLeftAlone) {
    // Listening is on before the step runs, so neither the step nor the direct call may touch the
    // voice; a toggle would show in the list.
    assistant::HomeModelSeed::seed(*s.w.home, [](assistant::HomeState& st) { st.voiceOn = true; });
    s.gate.states = states("granted", "granted");
    s.w.run(s.startup.permissionStep());
    s.startup.listenIfAllowed();
    EXPECT_TRUE(s.voice.toggles.empty());
}

// --- The deliveries.

std::vector<MailItem> oneMail() {
    return {MailItem::of(QStringLiteral("m1"), QStringLiteral("Anna Berg"), QStringLiteral("Lunch on Friday?"))};
}

std::vector<MailItem> threeMails() {
    // The three senders have different forms: a full name, a bare address and a single word. The
    // line spoken for them shortens these to Anna, ben and Cleo, taking the first name or the part
    // before the @.
    return {MailItem::of(QStringLiteral("m1"), QStringLiteral("Anna Berg"), QStringLiteral("Lunch")),
            MailItem::of(QStringLiteral("m2"), QStringLiteral("ben@example.com"), QStringLiteral("Invoice")),
            MailItem::of(QStringLiteral("m3"), QStringLiteral("Cleo"), QString())};
}

TEST_F(HomeStartupTest, OneImportantMailNamesOnlyItsSenderWithoutPrivateSpeech) {
    // Nothing uses this answer until the primary button is run further down; it is marked private
    // so the test can follow that mark into the speech.
    s.w.mail.answer = Json{{"reply", "Anna asks about lunch."}, {"private", true}};
    s.startup.deliverMail(oneMail());

    ASSERT_EQ(s.surroundings.deliveries.size(), 1u);
    const HomeDelivery& d = s.surroundings.deliveries[0];
    // Only the start of the id is checked, since that is what tells a mail delivery from others;
    // the rest is left open.
    EXPECT_TRUE(d.id.startsWith(QStringLiteral("mail-")));
    EXPECT_EQ(d.title, QStringLiteral("Anna"));
    // The spoken line gives the first name and leaves out the subject, because private speech is
    // not allowed. The chat line below it, which is read and not heard, has the full name and the
    // subject.
    EXPECT_EQ(d.line, QStringLiteral("An important email from Anna!"));
    EXPECT_EQ(d.heading, QStringLiteral("New mail"));
    EXPECT_EQ(d.icon, HomeDelivery::Icon::unreadMail);
    EXPECT_EQ(d.laterDelay, 1800s);
    EXPECT_EQ(d.dismissLabel, QStringLiteral("Not important"));
    EXPECT_EQ(d.dismissReply, QStringLiteral("Got it. I’ll keep those quiet."));
    EXPECT_EQ(d.laterReply, QStringLiteral("Okay, I’ll tell you later."));
    EXPECT_EQ(s.chat(),
              (std::vector<ChatEntry>{{QStringLiteral("Zivo"), QStringLiteral("Mail: Anna Berg · Lunch on Friday?"),
                                       QStringLiteral("Mail")}}));

    // With a single mail, dismissing also teaches: the key is recorded with false, meaning not
    // important.
    s.w.run(d.dismiss());
    EXPECT_EQ(s.w.mail.taught, (std::vector<std::pair<QString, bool>>{{QStringLiteral("m1"), false}}));
    s.w.run(d.primary());
    EXPECT_EQ(s.w.mail.acted.back(), (Json{{"op", "read"}, {"key", "m1"}}));
    EXPECT_EQ(s.chat().back().text, QStringLiteral("Anna asks about lunch."));
    const auto spoken = s.w.host.argumentsOf(QStringLiteral("speak"));
    ASSERT_EQ(spoken.size(), 1u);
    // The private mark of the mail's answer has to travel with the text to the host's speak call.
    EXPECT_EQ(spoken[0]["private"], Json(true));
}

TEST_F(HomeStartupTest, SeveralMailsWithPrivateSpeechReadTheDeliveryText) {
    assistant::HomeModelSeed::seed(*s.w.home, [](assistant::HomeState& st) { st.allowPrivateSpeech = true; });
    s.startup.deliverMail(threeMails());

    ASSERT_EQ(s.surroundings.deliveries.size(), 1u);
    const HomeDelivery& d = s.surroundings.deliveries[0];
    EXPECT_EQ(d.title, QStringLiteral("3 emails"));
    EXPECT_EQ(d.line, QStringLiteral("3 important emails, from Anna, ben and Cleo."));
    EXPECT_EQ(d.dismissLabel, QStringLiteral("Dismiss"));
    // Several mails give no single one to learn from, so there is no dismiss action, and the label
    // and reply are the plain ones.
    EXPECT_FALSE(d.dismiss);
    EXPECT_EQ(d.dismissReply, QStringLiteral("Okay!"));
    EXPECT_EQ(s.chat().back().text, QStringLiteral("Mail: 3 important emails, from Anna, ben and Cleo."));
    s.w.run(d.primary());
    // For the same reason the primary button asks for the list instead of reading one mail by its
    // key.
    EXPECT_EQ(s.w.mail.acted.back(), (Json{{"op", "list"}}));
}

TEST_F(HomeStartupTest, LaterBringsTheSameMailBackAfterHalfAnHour) {
    s.startup.deliverMail(oneMail());
    s.surroundings.deliveries[0].later();
    // One second short of the 1800 s delay nothing may come back; the next second completes it.
    s.w.timers.advance(1799s);
    EXPECT_TRUE(s.w.mail.delivered.empty());
    s.w.timers.advance(1s);
    ASSERT_EQ(s.w.mail.delivered.size(), 1u);
    EXPECT_EQ(s.w.mail.delivered[0][0].key, QStringLiteral("m1"));
}

TEST_F(HomeStartupTest, AMailThatCannotBeReadSaysSo) {
    // The mail service fails the request, and the user must be told both in the chat and aloud.
    s.w.mail.actFails = true;
    s.w.run(s.startup.readMail(QStringLiteral("m1")));
    EXPECT_EQ(s.chat(), (std::vector<ChatEntry>{{QStringLiteral("Zivo"), QStringLiteral("I couldn’t read that email."),
                                                 QStringLiteral("Mail")}}));
    EXPECT_EQ(s.w.host.argumentsOf(QStringLiteral("speak")).size(), 1u);
}

TEST_F(HomeStartupTest, TheEveningMemoryLineAndItsButtons) {
    // One item is open and one is done; only the open one is counted, hence "one important thing".
    const Json items =
        Json::parse(R"([{"text": "Send the slides", "status": "open"}, {"text": "Old", "status": "done"}])");
    s.startup.deliverMemoryEvening(items);
    ASSERT_EQ(s.surroundings.deliveries.size(), 1u);
    // A copy and not a reference: later() adds a second delivery to the same list, which may move
    // its elements, and d is still used after that.
    HomeDelivery d = s.surroundings.deliveries[0];
    EXPECT_TRUE(d.id.startsWith(QStringLiteral("memory-")));
    EXPECT_EQ(d.title, QStringLiteral("Today"));
    EXPECT_EQ(d.line, QStringLiteral("Today you have one important thing. They are in Memory."));
    EXPECT_EQ(d.heading, QStringLiteral("Important today"));
    EXPECT_EQ(d.icon, HomeDelivery::Icon::openBook);
    EXPECT_EQ(d.dismissReply, std::nullopt);
    // The evening line leaves nothing in the chat, unlike a mail delivery.
    EXPECT_TRUE(s.chat().empty());

    s.w.run(d.primary());
    EXPECT_EQ(s.w.model->state().room, QStringLiteral("memory"));
    EXPECT_EQ(s.surroundings.shownMainWindow, 1);

    d.later();
    s.w.timers.advance(1800s);
    ASSERT_EQ(s.surroundings.deliveries.size(), 2u);
    EXPECT_EQ(s.surroundings.deliveries[1].line, d.line);

    // The same items are delivered again with private speech allowed, and now the line names the
    // first open one instead of pointing to Memory.
    assistant::HomeModelSeed::seed(*s.w.home, [](assistant::HomeState& st) { st.allowPrivateSpeech = true; });
    s.startup.deliverMemoryEvening(items);
    EXPECT_EQ(s.surroundings.deliveries.back().line,
              QStringLiteral("Today you have one important thing. First: Send the slides"));
}

TEST_F(HomeStartupTest, EachReminderOnStageAddsOneChatLine) {
    // r1 is reported twice and adds one line. The mail, whose flag is true, adds none. After the
    // stage has been empty, r1 comes back and counts as new, so two equal lines are expected at
    // the end.
    s.surroundings.shown = ShownDelivery{QStringLiteral("r1"), false, QStringLiteral("Water the plants")};
    s.startup.deliveryChanged();
    s.startup.deliveryChanged();
    s.surroundings.shown = ShownDelivery{QStringLiteral("mail-1"), true, QStringLiteral("Anna")};
    s.startup.deliveryChanged();
    s.surroundings.shown.reset();
    s.startup.deliveryChanged();
    s.surroundings.shown = ShownDelivery{QStringLiteral("r1"), false, QStringLiteral("Water the plants")};
    s.startup.deliveryChanged();

    const ChatEntry line{QStringLiteral("Zivo"), QStringLiteral("Reminder: Water the plants"),
                         QStringLiteral("Reminders")};
    EXPECT_EQ(s.chat(), (std::vector<ChatEntry>{line, line}));
}

TEST_F(HomeStartupTest, TheReminderScreensOpenTheirRoom) {
    // The flag picks the room: true opens the buddy's, false the list of reminders.
    s.startup.reminderNav(true);
    EXPECT_EQ(s.w.model->state().room, QStringLiteral("buddy"));
    s.startup.reminderNav(false);
    EXPECT_EQ(s.w.model->state().room, QStringLiteral("reminders"));
}

}  // namespace
}  // namespace zivo::home
