/*
 * Drives the gate against a fake host that sits on the other end of an in-memory messenger. A test
 * sets the host's answers by method name, starts the gate with the features that are on, then
 * moves the fake clock or sends a host event and checks the gate's state and the recorded calls.
 * The fixture's own gate serves the single-gate tests; the table tests build a gate for each case
 * and dispose of it before the next. A reading needs the event loop to run, so the tests run the
 * task to its end, drain events or wait for a condition.
 */
#include "app/permissions/permission_gate.h"

#include "app/host_link/voice_channel_host.h"
#include "channels/permissions_channel.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace zivo::permissions {
namespace {

using namespace std::chrono_literals;

// Hands-free listening on: what the checklist may hold the user for.
const FeaturesOn kHandsFree{true};

// A status with nothing to hold for. It leaves out automation, mail and "ax", which is harmless
// here: the first two are optional, and Accessibility is granted, so its details are not
// consulted.
Json status(const char* microphone = "granted", const char* location = "applications") {
    return Json{{"microphone", microphone},
                {"speech", "granted"},
                {"accessibility", "granted"},
                {"notifications", "granted"},
                {"location", {{"kind", location}}}};
}

// What the fake host answers to a method.
struct Answer {
    // A null `value` is still a successful answer, which the gate must treat differently from the
    // other two kinds in the move test.
    enum class Kind { value, notImplemented, error } kind = Kind::value;
    Json value;
    static Answer of(Json v) { return {Kind::value, std::move(v)}; }
    static Answer missing() { return {Kind::notImplemented, {}}; }
    // The message travels in `value` as a JSON string, and the handler turns it back into the
    // error's text.
    static Answer failure(const char* message) { return {Kind::error, message}; }
};

// The host's permission service on the test's messenger: answers by method,
// records every call with its arguments.
class PermissionGateTest : public ::testing::Test {
protected:
    PermissionGateTest() {
        zivo::testing::ensureQtApp();
        host.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            // Recorded before the answer is looked up, so calls the host does not implement are
            // counted as well.
            calls.push_back({call.method, assistant::jsonOf(call.arguments)});
            const auto it = answers.find(call.method);
            // A test needs to set only the methods whose answer matters; the rest come back as not
            // implemented.
            if (it == answers.end()) return result->notImplemented();
            switch (it->second.kind) {
                case Answer::Kind::value:
                    return result->success(assistant::encodableOf(it->second.value));
                case Answer::Kind::notImplemented:
                    return result->notImplemented();
                case Answer::Kind::error:
                    return result->error(QStringLiteral("failed"), json::toQString(it->second.value));
            }
        });
        // Counts the signals of the fixture's gate only, not those of gates built inside a test.
        QObject::connect(&gate, &PermissionGate::changed, [this] { ++told; });
    }

    int count(const char* method) const {
        int n = 0;
        for (const auto& [name, args] : calls) n += name == QLatin1String(method) ? 1 : 0;
        return n;
    }

    // Members are built in this order: the host channel and the gate take their ends from the
    // messenger, and the gate also takes the timers, so both must stand above them.
    engine::BinaryMessenger messenger;
    engine::MethodChannel host{messenger.hostEnd(), QString::fromLatin1(channels::permissions::kName)};
    platform::FakeTimerSource timers;
    PermissionGate gate{messenger.appEnd(), timers};
    std::map<QString, Answer> answers;
    std::vector<std::pair<QString, Json>> calls;
    int told = 0;
};

// Without any reading the start must report false and leave no snapshot, or a host without the
// service would lock the user out at the checklist.
TEST_F(PermissionGateTest, AHostThatGivesNoReadingNeverHoldsTheUser) {
    struct Case {
        const char* name;
        std::optional<Answer> status;
        // The log line expected for the case; null means nothing may be logged.
        const char* logged;
    };
    const Case cases[] = {
        {"no service", std::nullopt, nullptr},
        {"not implemented", Answer::missing(), nullptr},
        {"null answer", Answer::of(nullptr), nullptr},
        {"platform error", Answer::failure("no TCC"), "Zivo permissions: no TCC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own messenger, host and timers, so no handler or reading carries over
        // from the case before.
        engine::BinaryMessenger m;
        engine::MethodChannel h{m.hostEnd(), QString::fromLatin1(channels::permissions::kName)};
        h.setMethodCallHandler([&](const engine::MethodCall&, std::unique_ptr<engine::MethodResult> result) {
            if (!c.status || c.status->kind == Answer::Kind::notImplemented) return result->notImplemented();
            if (c.status->kind == Answer::Kind::error)
                return result->error(QStringLiteral("x"), QStringLiteral("no TCC"));
            result->success(assistant::encodableOf(c.status->value));
        });
        platform::FakeTimerSource t;
        PermissionGate g{m.appEnd(), t};
        // Stands before the start, because the line is written while the first reading is taken.
        zivo::testing::LogCapture log;
        EXPECT_FALSE(zivo::testing::runTask(g.start(kHandsFree)));
        EXPECT_FALSE(g.currentSnapshot());
        EXPECT_FALSE(g.gated());
        // Only the platform error is worth a line, and exactly one; a host that has no such method
        // or answers null stays quiet.
        EXPECT_EQ(log.countStartingWith(QStringLiteral("Zivo permissions: ")), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_EQ(log.lines().back(), QString::fromUtf8(c.logged));
        }
    }
}

// Two independent reasons gate the user: a holding permission, and a known place other than
// Applications even when everything is granted. An unknown place does not.
TEST_F(PermissionGateTest, GatesOnAMissingPermissionOrTheWrongPlaceAndPollsOnlyWhileGated) {
    struct Case {
        const char* name;
        Json status;
        bool gated;
    };
    const Case cases[] = {
        {"all granted in Applications", status(), false},
        {"microphone blocked", status("denied"), true},
        {"translocated with all granted", status("granted", "translocated"), true},
        {"place unknown", status("granted", "unknown"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers[QStringLiteral("status")] = Answer::of(c.status);
        // The recorded calls belong to the fixture and outlive the case's gate, so they are
        // emptied for the counts below to start at zero.
        calls.clear();
        PermissionGate g{messenger.appEnd(), timers};
        EXPECT_EQ(zivo::testing::runTask(g.start(kHandsFree)), c.gated);
        EXPECT_EQ(g.gated(), c.gated);
        timers.advance(3s);
        zivo::testing::drainEvents();
        // The start reads once and a gated gate reads again each second: 1 + 3 = 4 after three
        // seconds. An open one stays at its first reading.
        EXPECT_EQ(count("status"), c.gated ? 4 : 1);
        // Closing lets the user through and must stop the polling too: three more seconds leave
        // the count at 4 or 1.
        g.close();
        EXPECT_FALSE(g.gated());
        timers.advance(3s);
        zivo::testing::drainEvents();
        EXPECT_EQ(count("status"), c.gated ? 4 : 1);
        // The next case builds its gate on the same messenger, so this one gives up its handler
        // first.
        g.dispose();
    }
}

// The checklist holds only for a permission a feature that is on needs and
// the user can grant there; a dismissal keeps it away while the same holds.
TEST_F(PermissionGateTest, OnlyAGrantableNeedOfAFeatureThatIsOnHolds) {
    // Changes one permission in an otherwise granted status, so the case's result can come from
    // that permission alone.
    const auto with = [](const char* key, const char* state) {
        Json s = status();
        s[key] = state;
        return s;
    };
    struct Case {
        const char* name;
        Json status;
        bool handsFree;
        // The hold key remembered from an earlier dismissal, in the form `holdKey` gives; empty
        // when nothing was dismissed.
        const char* dismissed;
        bool gated;
        const char* hold;
    };
    // Keyboard control, speech and notifications are required, so denying them makes `missing`
    // non-empty, yet none of them holds: being required and holding the user are separate
    // questions. The last two cases differ only in the remembered state, "denied" against
    // "notDetermined".
    const Case cases[] = {
        {"no microphone on the computer", with("microphone", "noDevice"), true, "", false, ""},
        {"microphone blocked, hands-free on", with("microphone", "denied"), true, "", true, "microphone=denied"},
        {"microphone not asked yet", with("microphone", "notDetermined"), true, "", true, "microphone=notDetermined"},
        {"microphone blocked, hands-free off", with("microphone", "denied"), false, "", false, ""},
        {"keyboard control left off", with("accessibility", "denied"), true, "", false, ""},
        {"no speech model", with("speech", "denied"), true, "", false, ""},
        {"no notification server", with("notifications", "denied"), true, "", false, ""},
        {"left before for the same", with("microphone", "denied"), true, "microphone=denied", false,
         "microphone=denied"},
        {"left before for another", with("microphone", "denied"), true, "microphone=notDetermined", true,
         "microphone=denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers[QStringLiteral("status")] = Answer::of(c.status);
        PermissionGate g{messenger.appEnd(), timers};
        EXPECT_EQ(zivo::testing::runTask(g.start(FeaturesOn{c.handsFree}, QString::fromLatin1(c.dismissed))), c.gated);
        // The key tells what holds in this reading whether or not it was dismissed, so "left
        // before for the same" is not gated and still reports "microphone=denied".
        EXPECT_EQ(g.holdKey(), QString::fromLatin1(c.hold));
        g.dispose();
    }
}

// The checklist must not vanish under the user once the last permission is granted; a reading
// updates the rows, and leaving takes a separate step.
TEST_F(PermissionGateTest, ANewReadingWhileGatedNeverLetsTheUserThroughByItself) {
    answers[QStringLiteral("status")] = Answer::of(status("denied"));
    ASSERT_TRUE(zivo::testing::runTask(gate.start(kHandsFree)));
    answers[QStringLiteral("status")] = Answer::of(status());
    // One second is enough for the next poll, which finds everything granted.
    timers.advance(1s);
    // The tick only starts the reading and its answer comes through the event loop, hence the
    // wait. The snapshot can be dereferenced because the start above got a reading.
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return gate.currentSnapshot()->allRequired(); }));
    EXPECT_TRUE(gate.gated());
}

TEST_F(PermissionGateTest, TheHostsChangedEventReadsAgainEvenWhenNotGated) {
    answers[QStringLiteral("status")] = Answer::of(status());
    ASSERT_FALSE(zivo::testing::runTask(gate.start(kHandsFree)));
    answers[QStringLiteral("status")] = Answer::of(status("denied"));
    host.invokeMethod(QStringLiteral("changed"));
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return !gate.currentSnapshot()->allRequired(); }));
    // The microphone is now denied with hands-free on, which would gate at the start. A later
    // reading changes only the snapshot, so the user is not pulled back to the checklist.
    EXPECT_FALSE(gate.gated());

    // After dispose the host's event finds no handler and nothing is read.
    gate.dispose();
    // Taken after the dispose, so the comparison covers only what the second event could cause.
    const int reads = count("status");
    host.invokeMethod(QStringLiteral("changed"));
    zivo::testing::drainEvents();
    EXPECT_EQ(count("status"), reads);
}

// An error, a null answer and a missing method all leave the old reading in place, so a passing
// failure does not blank the checklist.
TEST_F(PermissionGateTest, AFailedReadingKeepsThePreviousOne) {
    answers[QStringLiteral("status")] = Answer::of(status("denied"));
    zivo::testing::runTask(gate.start(kHandsFree));
    for (const Answer& next : {Answer::failure("gone"), Answer::of(nullptr), Answer::missing()}) {
        answers[QStringLiteral("status")] = next;
        zivo::testing::runTask(gate.refresh());
        ASSERT_TRUE(gate.currentSnapshot());
        EXPECT_EQ(gate.currentSnapshot()->state(ZivoPermission::microphone), QStringLiteral("denied"));
    }
}

TEST_F(PermissionGateTest, ActionsSendTheirKindAndReadTheStatusAgain) {
    answers[QStringLiteral("status")] = Answer::of(status("notDetermined"));
    zivo::testing::runTask(gate.start(kHandsFree));
    // The request's own answer is taken at once; the reading after it wins.
    answers[QStringLiteral("request")] = Answer::of(status());
    answers[QStringLiteral("status")] = Answer::of(status("denied"));
    // Collects the busy flag at each signal, since looking at it after the task would show only
    // the final value.
    std::vector<bool> busy;
    QObject::connect(&gate, &PermissionGate::changed, [&] { busy.push_back(gate.busy()); });
    zivo::testing::runTask(gate.allow(ZivoPermission::microphone));
    // An action is followed by a status call, so the last entry is the reading and the one before
    // it is the action.
    EXPECT_EQ(calls[calls.size() - 2], (std::pair{QStringLiteral("request"), Json{{"kind", "microphone"}}}));
    EXPECT_EQ(gate.currentSnapshot()->state(ZivoPermission::microphone), QStringLiteral("denied"));
    ASSERT_FALSE(busy.empty());
    // The very first signal must already say busy, because the panel disables its buttons when it
    // rebuilds on that signal.
    EXPECT_TRUE(busy.front());
    EXPECT_FALSE(gate.busy());

    // The host has no answer set for this method, and the status is still read after it.
    zivo::testing::runTask(gate.openSettings(ZivoPermission::mail));
    EXPECT_EQ(calls[calls.size() - 2], (std::pair{QStringLiteral("openSettings"), Json{{"kind", "mail"}}}));

    EXPECT_FALSE(gate.repaired());
    // The host does not implement the repair here either, yet both flags are set: they record that
    // the user took the step, not that the host succeeded.
    zivo::testing::runTask(gate.repairAccessibility());
    EXPECT_TRUE(gate.repaired());
    EXPECT_TRUE(gate.alreadyOnTapped());
    zivo::testing::runTask(gate.restart());
    EXPECT_EQ(count("repairAccessibility"), 1);
    EXPECT_EQ(count("relaunch"), 1);
}

// The steps share one gate and their order matters, because each starts with the sentence the step
// before left behind.
TEST_F(PermissionGateTest, TheMoveShowsTheHostsSentenceUntilAMoveSucceeds) {
    answers[QStringLiteral("status")] = Answer::of(status("granted", "translocated"));
    zivo::testing::runTask(gate.start(kHandsFree));
    struct Step {
        const char* name;
        Answer answer;
        std::optional<QString> error;
    };
    // A map without a true "ok" is a refusal: the text "false" counts as one, and an "error" of 3
    // is no text, so the general sentence stands in. The number 42 is treated alike. A missing
    // method or a platform error leaves the sentence as it was, which is why both follow the full
    // disk.
    const Step steps[] = {
        {"refused with a sentence", Answer::of({{"ok", false}, {"error", "The disk is full."}}),
         QStringLiteral("The disk is full.")},
        {"not implemented keeps it", Answer::missing(), QStringLiteral("The disk is full.")},
        {"platform error keeps it", Answer::failure("ditto crashed"), QStringLiteral("The disk is full.")},
        {"refused without a sentence", Answer::of({{"ok", "false"}}), QStringLiteral("Could not move Zivo.")},
        {"not a map", Answer::of(42), QStringLiteral("Could not move Zivo.")},
        {"null clears it", Answer::of(nullptr), std::nullopt},
        {"refused again", Answer::of({{"ok", false}, {"error", 3}}), QStringLiteral("Could not move Zivo.")},
        {"moved", Answer::of({{"ok", true}, {"path", "/Applications/Zivo.app"}}), std::nullopt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        answers[QStringLiteral("moveToApplications")] = s.answer;
        zivo::testing::runTask(gate.moveToApplications());
        EXPECT_EQ(gate.moveError(), s.error);
        // Checked after every step, so a failed move cannot leave the buttons disabled.
        EXPECT_FALSE(gate.busy());
    }
}

TEST_F(PermissionGateTest, RowsListMailOnlyWithItsConnectorAndHelpFollowsTheTap) {
    answers[QStringLiteral("status")] =
        Answer::of(Json{{"accessibility", "notDetermined"}, {"ax", {{"trusted", false}}}});
    // Accessibility is neither granted, needing a restart nor stale in this status, so help could
    // only come from the user's tap.
    zivo::testing::runTask(gate.start(kHandsFree));
    EXPECT_EQ(gate.rows().size(), 5u);
    // Setting the same value twice must signal once, or the panel would rebuild for nothing.
    const int before = told;
    gate.setMailConnector(true);
    gate.setMailConnector(true);
    EXPECT_EQ(told, before + 1);
    EXPECT_EQ(gate.rows().back(), ZivoPermission::mail);
    EXPECT_FALSE(gate.showAccessibilityHelp());
    gate.alreadyOn();
    EXPECT_TRUE(gate.showAccessibilityHelp());
}

}  // namespace
}  // namespace zivo::permissions
