/*
 * Drives a real MemoryController against a scripted backend, a settable clock and fake timers,
 * then checks what it sent, what it tells its host and what its fields hold. The fixture's ports
 * write into plain members such as the trail, the delivered items and the evening day, which the
 * tests read back. Most backend answers come from the shared state and day values, so a test sets
 * those first and then runs a load to bring them into the controller. Tasks are run to completion
 * one by one, except where a report is held open on purpose.
 */
#include "app/memory/memory_controller.h"

#include "app/backend_link/backend_failure.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <map>

namespace zivo::memory {
namespace {

using zivo::testing::runTask;

// The backend's Memory paths in the test's hands: each path answers through
// a handler, every request is recorded, and `down` fails them all as an
// unreachable backend would.
struct FakeMemoryBackend {
    // Handlers are looked up when a request is answered, so a test can replace one halfway through
    // to change the next answer.
    std::map<std::string, std::function<Json(const Json& body)>> paths;
    std::vector<std::pair<std::string, Json>> requests;
    bool down = false;
    // While true, report requests wait inside the fake, which keeps the controller in its
    // reporting state for as long as a test needs.
    bool holdReport = false;

    // The captured pointer lives in the closure and not in the coroutine frame, so both the fake
    // and the returned function must outlive a pending request. Path and body are taken by value,
    // which copies them into the frame.
    assistant::BackendRequest request() {
        return [this](QString path, std::optional<Json> body) -> QCoro::Task<Json> {
            const std::string key = path.toStdString();
            // Recorded before the hold and the failure, so a refused request still shows up among
            // those sent. A request without a body is stored as null.
            requests.emplace_back(key, body.value_or(Json()));
            if (key == "/memory/report")
                while (holdReport) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
            // Checked after the hold, so switching the backend off during a held report makes that
            // report fail.
            if (down)
                throw assistant::BackendTransportFailure(assistant::BackendTransportFailure::Kind::NoConnection,
                                                         QStringLiteral("refused"));
            const auto handler = paths.find(key);
            // A path without a handler fails as a backend refusal and not as a lost connection;
            // the "Not found" error lines in the tests come from here.
            if (handler == paths.end()) throw assistant::PlainFailure(QStringLiteral("Not found"));
            co_return handler->second(body.value_or(Json()));
        };
    }
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& [path, body] : requests) out.push_back(path);
        return out;
    }
};

// Extra fields such as the counts sit beside "settings" at the top level, not inside it.
Json stateWith(Json settings, Json extra = Json::object()) {
    extra["settings"] = std::move(settings);
    return extra;
}

// Member order matters here: the ports take the backend, clock and timers while the controller is
// being built, so those are declared before it. Being last, the controller is also destroyed
// first, while everything its callbacks touch still exists.
class MemoryControllerTest : public ::testing::Test {
protected:
    MemoryControllerTest() {
        backend.paths["/memory/state"] = [this](const Json&) { return state; };
        backend.paths["/memory/day"] = [this](const Json& body) {
            days.push_back(body.value("day", ""));
            return day;
        };
        // Merges the keys it is sent into the shared state and answers with the whole of it, so a
        // change survives the next load. Keys not sent keep their old value.
        backend.paths["/memory/settings"] = [this](const Json& body) {
            for (const auto& [key, value] : body.items()) state["settings"][key] = value;
            return state;
        };
        controller.addListener([this] { trail.push_back("listener"); });
    }

    Json state = stateWith({{"enabled", true}});
    Json day = {{"items", Json::array()}, {"segments", Json::array()}};
    std::vector<std::string> days;
    // Both callbacks write to the same list, which is what lets a test check that the host hears
    // of a change before the listeners do.
    std::vector<std::string> trail;  // indicators and listener calls, in order
    std::vector<Json> delivered;
    // Stands in for the host's memory of the last evening used up; empty until the controller sets
    // it.
    std::optional<QString> eveningDay;
    bool quiet = false;
    FakeMemoryBackend backend;
    // One minute before the 20:00 summary time used below. The fixed UTC zone keeps expected times
    // the same on every machine.
    FixedClock clock{LocalDateTime::fromFields(2026, 3, 4, 19, 59), LocalZone::utc()};
    const Instant origin = clock.nowInstant();
    // The timers have no time of their own: they read and move the fixture's clock as an offset
    // from the origin. Advancing them therefore moves what the controller sees as now.
    platform::FakeTimerSource timers{
        {[this] { return clock.nowInstant() - origin; }, [this](Microseconds t) { clock.set(origin + t); }}};
    std::vector<QString> logged;
    // Quick and long requests go to the same fake, so one list holds both in the order sent.
    MemoryController controller{MemoryController::Ports{
        .request = backend.request(),
        .requestLong = backend.request(),
        .setIndicator = [this](const QString& s) { trail.push_back("indicator " + s.toStdString()); },
        .deliverEvening = [this](Json items) { delivered.push_back(std::move(items)); },
        .isQuiet = [this] { return quiet; },
        .eveningDay = [this] { return eveningDay; },
        .setEveningDay = [this](const QString& d) { eveningDay = d; },
        .clock = clock,
        .timers = timers,
        .zone = LocalZone::utc(),
        .log = [this](const QString& line) { logged.push_back(line); }}};

    // Leaves times and confidence unset; the result tells whether the segment was saved.
    bool capture(const char* text, const char* recent = "") {
        assistant::HeardSegment heard;
        heard.text = QString::fromUtf8(text);
        heard.recentSpeech = QString::fromUtf8(recent);
        heard.onDevice = true;
        return runTask(controller.captureHeard(heard));
    }
};

TEST_F(MemoryControllerTest, CapturesOnlyWhatPassesWhileOn) {
    int saved = 0;
    backend.paths["/memory/segment"] = [&](const Json& body) {
        // The backend may turn a segment down as a duplicate; capture must then report false and
        // leave the counts alone.
        if (body["text"] == "call the bank about the loan") return Json{{"saved", false}, {"reason", "duplicate"}};
        return Json{{"saved", true}, {"id", ++saved}};
    };
    state = stateWith({{"enabled", false}}, {{"segments_today", 4}, {"unreported", 1}});
    runTask(controller.load());
    EXPECT_FALSE(capture("we agreed to ship on Friday"));
    EXPECT_EQ(controller.lastOnDevice(), true);  // taken even while off
    // Loading asks for the state and then the day. No segment request follows, so text heard while
    // Memory is off never leaves the controller.
    EXPECT_EQ(backend.sent(), (std::vector<std::string>{"/memory/state", "/memory/day"}));

    state["settings"]["enabled"] = true;
    runTask(controller.load());
    // Clears what the two loads left behind, so the checks below see the four captures alone.
    trail.clear();
    backend.requests.clear();
    EXPECT_TRUE(capture("  we agreed   to ship\non Friday "));
    EXPECT_FALSE(capture("yeah okay so"));
    EXPECT_FALSE(capture("It is five o'clock", "It is five o’clock in Leeds."));
    EXPECT_FALSE(capture("call the bank about the loan"));
    // Four captures, two requests: the filler phrase and the echo of recent speech are stopped
    // before the backend, while the duplicate has to be sent to be recognised.
    EXPECT_EQ(backend.sent(), (std::vector<std::string>{"/memory/segment", "/memory/segment"}));
    EXPECT_EQ(trail, (std::vector<std::string>{"listener"}));  // one saved capture, one change
    // The loaded counts were 4 and 1; the one saved capture raises both.
    EXPECT_EQ(controller.state().segmentsToday, 5);
    EXPECT_EQ(controller.state().unreported, 2);
    ASSERT_EQ(controller.segments().size(), 1u);
    // Runs of spaces and the line break are collapsed to single spaces and the ends trimmed.
    EXPECT_EQ(controller.segments()[0].text(), QStringLiteral("we agreed to ship on Friday"));
    EXPECT_EQ(controller.segments()[0].id(), 1);
    const Json& body = backend.requests[0].second;
    EXPECT_EQ(body["start"], body["end"]);
    EXPECT_EQ(body["on_device"], true);
    // An unset confidence is left out of the body, not sent as null.
    EXPECT_FALSE(body.contains("confidence"));
    // Never the heard text in the log.
    for (const QString& line : logged) EXPECT_FALSE(line.contains(QStringLiteral("Friday"))) << line.toStdString();

    // Shown yesterday: counted, but no line added to the list shown.
    runTask(controller.loadDay(LocalDateTime::fromFields(2026, 3, 3)));
    EXPECT_TRUE(capture("another thing worth keeping"));
    EXPECT_EQ(controller.state().segmentsToday, 6);
    EXPECT_TRUE(controller.segments().empty());
}

// Follows one controller from off to on, paused, on again and off, with the expected trail
// covering the whole path.
TEST_F(MemoryControllerTest, TellsTheHostOnlyOfChangesAndBeforeTheRoom) {
    state = stateWith({{"enabled", false}});
    runTask(controller.load());
    runTask(controller.turnOn());
    runTask(controller.pauseForAnHour());
    runTask(controller.load());  // unchanged: no indicator
    timers.advance(std::chrono::minutes(59));
    controller.start();
    // The pause began at 19:59 and lasts until 20:59. The clock now reads 20:58, so it still
    // holds.
    EXPECT_EQ(controller.indicator(), QStringLiteral("paused"));
    timers.advance(std::chrono::minutes(1) + std::chrono::seconds(1));  // the pause ran out
    timers.advance(std::chrono::seconds(59));                           // the first tick
    runTask(controller.turnOff());
    // The listener entry without an indicator before it is the unchanged load: listeners hear of a
    // load even when the host has nothing new to show.
    EXPECT_EQ(trail, (std::vector<std::string>{"indicator off", "listener", "indicator on", "listener",
                                               "indicator paused", "listener", "listener", "indicator on", "listener",
                                               "indicator off", "listener"}));
    // The pause had stored a number here and the settings handler overwrites just the keys it is
    // sent, so null proves the controller cleared it explicitly.
    EXPECT_EQ(state["settings"]["paused_until"], nullptr);
}

// From 22:00 on 31 December the target is 06:00 on 1 January 2027, so day, month and year all have
// to roll over.
TEST_F(MemoryControllerTest, PausesUntilSixTomorrowAcrossTheYearEnd) {
    clock.set(LocalDateTime::fromFields(2026, 12, 31, 22, 0));
    runTask(controller.load());
    runTask(controller.pauseUntilTomorrow());
    // The pause sends a single key and is the last request made, so no reload follows it.
    EXPECT_EQ(backend.requests.back().second,
              Json({{"paused_until", epochOf(LocalDateTime::fromFields(2027, 1, 1, 6), LocalZone::utc())}}));
    EXPECT_EQ(controller.statusLine(), QStringLiteral("Memory paused until tomorrow 06:00 · 0 heard today"));
}

TEST_F(MemoryControllerTest, FailuresBecomeTheRoomsErrorLine) {
    runTask(controller.load());
    backend.paths["/memory/settings"] = [](const Json&) -> Json {
        throw assistant::PlainFailure(QStringLiteral("Keep 1, 7 or 30 days."));
    };
    runTask(controller.saveSettings({{"retention_days", 14}}));
    // The error line joins a lead-in naming the action to the backend's own message.
    EXPECT_EQ(controller.error(), QStringLiteral("Could not change Memory. Keep 1, 7 or 30 days."));
    EXPECT_TRUE(controller.enabled());  // the state stays

    backend.paths["/memory/delete"] = [](const Json&) -> Json {
        throw assistant::PlainFailure(QStringLiteral("Delete what?"));
    };
    EXPECT_FALSE(runTask(controller.deleteAll()));
    EXPECT_EQ(controller.error(), QStringLiteral("Could not delete. Delete what?"));
    // The answer is a full state with a count added. Applying that state is what removes the
    // earlier error.
    backend.paths["/memory/delete"] = [this](const Json&) {
        Json answer = state;
        answer["removed"] = 3;
        return answer;
    };
    EXPECT_TRUE(runTask(controller.deleteToday()));
    EXPECT_FALSE(controller.error());  // cleared by the applied state

    runTask(controller.setStatus(MemoryItem(Json{{"id", 9}}), QStringLiteral("done")));
    EXPECT_EQ(controller.error(), QStringLiteral("Could not change that point. Not found"));

    // A day that cannot be fetched empties the lists without an error line.
    day = {{"items", {{{"id", 1}, {"kind", "task"}}, "junk"}}, {"segments", "junk"}};
    runTask(controller.loadDay(LocalDateTime::fromFields(2026, 3, 4)));
    // The string among the items is skipped, and segments that are not a list do not spoil the
    // rest of the answer.
    EXPECT_EQ(controller.items().size(), 1u);
    backend.down = true;
    runTask(controller.loadDay(LocalDateTime::fromFields(2026, 3, 4)));
    EXPECT_TRUE(controller.items().empty());
    // The error from the earlier point change is still there: a failed day fetch neither sets nor
    // clears the line.
    EXPECT_EQ(controller.error(), QStringLiteral("Could not change that point. Not found"));

    runTask(controller.load());
    // A lost connection gets its own wording. The controller still counts as loaded and keeps the
    // last known settings.
    EXPECT_EQ(controller.error(), QStringLiteral("Memory needs the backend. Check that Zivo is connected."));
    EXPECT_TRUE(controller.loaded());
    EXPECT_TRUE(controller.enabled());
    // Search hands the failure to its caller instead of turning it into an error line.
    EXPECT_THROW(runTask(controller.search(QStringLiteral("bank"))), assistant::BackendTransportFailure);
}

TEST_F(MemoryControllerTest, OneReportAtATime) {
    runTask(controller.load());
    backend.paths["/memory/report"] = [](const Json&) {
        return Json{{"ran", true}, {"calls", 2}, {"added", 1}, {"reason", "cap"}, {"state", stateWith({})}};
    };
    backend.holdReport = true;
    bool finished = false;
    QString first;
    // The lambda captures nothing and takes references, because this temporary closure is gone
    // before the coroutine ends. A QCoro task starts running at once, so the report is already
    // under way on the next line.
    auto running = [](MemoryController& c, QString& line, bool& done) -> QCoro::Task<void> {
        line = co_await c.report();
        done = true;
    }(controller, first, finished);
    EXPECT_TRUE(controller.reporting());
    // The second call answers straight away; the request count below confirms that it sent
    // nothing.
    EXPECT_EQ(runTask(controller.report()), QStringLiteral("Already updating."));
    backend.holdReport = false;
    // The hold sleeps on real time, so the event loop has to run here; advancing the fake timers
    // would not release it.
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return finished; }, std::chrono::seconds(5)));
    EXPECT_EQ(first, QStringLiteral("Today’s AI limit is reached. The text is kept."));
    EXPECT_FALSE(controller.reporting());
    // The state inside the answer has no "enabled" setting, which reads as off.
    EXPECT_FALSE(controller.enabled());  // the answer's state applied
    int reports = 0;
    for (const auto& path : backend.sent()) reports += path == "/memory/report";
    EXPECT_EQ(reports, 1);

    backend.down = true;
    EXPECT_EQ(runTask(controller.report()),
              QStringLiteral("Could not update the report. Could not reach the backend."));
    // A failed report is told through the returned line alone and leaves the error line empty.
    EXPECT_FALSE(controller.error());
}

// The second row shows that a pause does not stop the timed report: text heard earlier may still
// be waiting. AI switched off, nothing unreported or Memory off does stop it.
TEST_F(MemoryControllerTest, TimedReportRunsOnlyWithSomethingToReport) {
    struct Case {
        Json settings;
        int unreported;
        bool runs;
    };
    const double later = epochOf(LocalDateTime::fromFields(2026, 3, 5), LocalZone::utc());
    const Case cases[] = {
        {{{"enabled", true}}, 2, true},
        {{{"enabled", true}, {"paused_until", later}}, 2, true},
        {{{"enabled", true}, {"use_ai", false}}, 2, false},
        {{{"enabled", true}}, 0, false},
        {{{"enabled", false}}, 2, false},
    };
    backend.paths["/memory/report"] = [](const Json&) { return Json{{"reason", "nothing_new"}}; };
    for (const Case& c : cases) {
        state = stateWith(c.settings, {{"unreported", c.unreported}});
        runTask(controller.load());
        // Drops the requests made by the load, so the first one left can only come from the timed
        // report.
        backend.requests.clear();
        controller.runTimedReport();
        // There is no task to await, so the test waits for the reporting flag to fall. Rows that
        // start nothing pass through at once.
        zivo::testing::waitUntil([&] { return !controller.reporting(); }, std::chrono::seconds(5));
        EXPECT_EQ(!backend.requests.empty() && backend.requests[0].first == "/memory/report", c.runs)
            << c.settings.dump();
    }
}

TEST_F(MemoryControllerTest, EveningSummaryOnceADayOutsideQuietHours) {
    state = stateWith({{"enabled", true}, {"evening_summary", true}, {"evening_time", "20:00"}});
    day = {{"items", {{{"id", 1}, {"status", "done"}}, {{"id", 2}, {"status", "open"}}}}};
    runTask(controller.load());
    runTask(controller.eveningCheck());  // 19:59
    EXPECT_FALSE(eveningDay);
    clock.advance(std::chrono::minutes(1));
    quiet = true;
    runTask(controller.eveningCheck());
    // Quiet hours must not use up the day, or the summary could not come later the same evening.
    EXPECT_FALSE(eveningDay);
    quiet = false;
    runTask(controller.eveningCheck());
    ASSERT_EQ(delivered.size(), 1u);
    // The finished point is filtered out before delivery.
    EXPECT_EQ(delivered[0], Json::array({{{"id", 2}, {"status", "open"}}}));
    EXPECT_EQ(eveningDay, QStringLiteral("2026-03-04"));
    runTask(controller.eveningCheck());
    // The stored day equals today, so a repeated check delivers nothing more.
    EXPECT_EQ(delivered.size(), 1u);

    // Next evening everything is done: the day is used up, nothing shown.
    clock.advance(std::chrono::hours(24));
    day = {{"items", {{{"id", 1}, {"status", "done"}}}}};
    runTask(controller.eveningCheck());
    EXPECT_EQ(eveningDay, QStringLiteral("2026-03-05"));
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(MemoryControllerTest, NothingIsToldAfterDispose) {
    runTask(controller.load());
    trail.clear();
    // Started first so that dispose has timers to cancel; the empty pending list checks that it
    // did.
    controller.start();
    controller.dispose();
    runTask(controller.turnOff());
    EXPECT_TRUE(trail.empty());
    EXPECT_TRUE(timers.pending().empty());
    EXPECT_FALSE(controller.enabled());  // fields still change
}

}  // namespace
}  // namespace zivo::memory
