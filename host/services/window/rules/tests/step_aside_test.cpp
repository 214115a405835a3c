/*
 * Drives a ZivoStepAside through scripted events and checks the decision it gives after each one.
 * A table row pairs timed events with one expected decision apiece; a single loop starts a new
 * object at 100 s, turns each event into the matching call and compares. The object carries state
 * from call to call, so the order of events within a row is part of what is tested. A second test
 * checks that begin() drops the state of a step-aside already running. Times are passed in as
 * plain numbers, so nothing here waits.
 */
#include "host/services/window/rules/step_aside.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace zivo::host;
using Decision = ZivoStepAside::Decision;

namespace {

// One event of a step-aside's life, at a time in seconds after it began at 100 s.
struct Event {
    // front and host both end in frontmost() and differ in its second argument, which says whether
    // the host itself is in front.
    enum Kind { front, host, poll, permission, ended } kind;
    // Used for front, host and poll only; the calls behind permission and ended take no time.
    double at = 0;
    // For front and ended. With no value, as in front(1, {}), the app in front could not be
    // identified.
    std::optional<QString> app;
    // For permission only. No value means the question could not be answered, which is neither
    // granted nor denied.
    std::optional<bool> granted;
};

Event front(double at, std::optional<QString> app) {
    return {Event::front, at, std::move(app), {}};
}
Event host(double at) {
    return {Event::host, at, {}, {}};
}
Event poll(double at) {
    return {Event::poll, at, {}, {}};
}
Event permission(std::optional<bool> granted) {
    return {Event::permission, 0, {}, granted};
}
Event ended(std::optional<QString> app) {
    return {Event::ended, 0, std::move(app), {}};
}

struct Case {
    const char* name;
    std::optional<QString> target;
    std::optional<QString> permissionKind;
    std::vector<Event> events;
    std::vector<Decision> expected;  // one per event
};

}  // namespace

TEST(ZivoStepAside, DecisionTable) {
    // Not zero, so a rule that compared the bare clock with 8 s, instead of the time since
    // begin(), would fail: poll(7) asks at 107 and must still stay.
    constexpr double start = 100;
    const QString browser = QStringLiteral("firefox-esr");
    const QString accessibility = QStringLiteral("accessibility");
    const std::vector<Case> cases{
        {"another app first, target never: give up at the first poll past 8 s",
         browser,
         {},
         {front(1, QStringLiteral("gedit")), poll(7), poll(8), poll(8.5)},
         {Decision::stay, Decision::stay, Decision::stay, Decision::back}},
        {"target seen: no give-up, back only when the host is in front again",
         browser,
         {},
         {front(1, browser), poll(60), poll(600), host(601)},
         {Decision::stay, Decision::stay, Decision::stay, Decision::back}},
        {"host within 8 s before the target: the step-aside goes on until the give-up",
         browser,
         {},
         {host(2), poll(5), poll(9)},
         {Decision::stay, Decision::stay, Decision::back}},
        {"host after 8 s without the target", browser, {}, {host(8.5)}, {Decision::back}},
        {"an empty target is none: any other app is the target",
         QString(),
         {},
         {front(1, QStringLiteral("gedit")), poll(20), host(21)},
         {Decision::stay, Decision::stay, Decision::back}},
        {"an unknown app is not the target", browser, {}, {front(1, {}), host(2)}, {Decision::stay, Decision::stay}},
        {"the target's identifier is compared exactly",
         browser,
         {},
         {front(1, QStringLiteral("Firefox-ESR")), host(2)},
         {Decision::stay, Decision::stay}},
        {"the target ends: back at once",
         browser,
         {},
         {ended(QStringLiteral("gedit")), ended(browser)},
         {Decision::stay, Decision::back}},
        {"without a target an ending app changes nothing", {}, {}, {ended(browser)}, {Decision::stay}},
        {"permission denied, then granted",
         {},
         accessibility,
         {permission(false), permission(true)},
         {Decision::stay, Decision::permissionGranted}},
        {"permission granted from the start never ends it",
         {},
         accessibility,
         {permission(true), permission(true)},
         {Decision::stay, Decision::stay}},
        {"a permission that cannot be answered never ends it",
         {},
         QStringLiteral("notifications"),
         {permission({}), permission({})},
         {Decision::stay, Decision::stay}},
        {"no rule fires once it is over",
         browser,
         accessibility,
         {ended(browser), host(1), poll(50), permission(false), permission(true)},
         {Decision::back, Decision::stay, Decision::stay, Decision::stay, Decision::stay}},
    };
    for (const Case& c : cases) {
        // All rows share the same EXPECT_EQ, so the name is what tells a failing row from the
        // others.
        SCOPED_TRACE(c.name);
        ZivoStepAside aside;
        aside.begin(c.target, c.permissionKind, start);
        // The loop below indexes expected by event number, so a row with too few decisions must
        // stop the test before it reads past the end.
        ASSERT_EQ(c.events.size(), c.expected.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            Decision got = Decision::stay;
            switch (e.kind) {
                case Event::front:
                    got = aside.frontmost(e.app, false, start + e.at);
                    break;
                case Event::host:
                    // The host in front is reported without an app: host(601) becomes
                    // frontmost(nullopt, true, 701).
                    got = aside.frontmost(std::nullopt, true, start + e.at);
                    break;
                case Event::poll:
                    got = aside.giveUp(start + e.at);
                    break;
                case Event::permission:
                    got = aside.permissionAnswer(e.granted);
                    break;
                case Event::ended:
                    got = aside.terminated(e.app);
                    break;
            }
            // EXPECT lets the row run on after a mismatch. Later events then act on the state the
            // earlier ones left, so the first failing index is the one to look at.
            EXPECT_EQ(got, c.expected[i]) << "event " << i;
        }
    }
}

TEST(ZivoStepAside, ANewBeginReplacesTheOneInForce) {
    ZivoStepAside aside;
    aside.begin(QStringLiteral("gedit"), QStringLiteral("microphone"), 10);
    aside.frontmost(QStringLiteral("gedit"), false, 11);
    aside.permissionAnswer(false);
    // All three flags have to be up here, otherwise the check that they are down after the second
    // begin() would prove nothing.
    ASSERT_TRUE(aside.targetSeen && aside.leftZivo && aside.sawDenied);

    aside.begin(QString(), std::nullopt, 50);
    EXPECT_TRUE(aside.active);
    EXPECT_EQ(aside.target, std::nullopt);
    EXPECT_EQ(aside.permission, std::nullopt);
    EXPECT_FALSE(aside.targetSeen || aside.leftZivo || aside.sawDenied);
    EXPECT_EQ(aside.startedAt, 50);
    // The clock restarted: 8 s count from the new start.
    EXPECT_EQ(aside.giveUp(57), Decision::stay);
    // 8.5 s after the new start at 50. Counted from the old start at 10, the poll at 57 would
    // already have been 47 s in and given up.
    EXPECT_EQ(aside.giveUp(58.5), Decision::back);
}
