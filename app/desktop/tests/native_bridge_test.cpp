/*
 * Runs a NativeBridge against a scripted host on the two ends of one messenger, and checks both
 * directions: the calls the bridge makes with the answers it reads, and the events the host sends.
 * A test scripts the host's answers first, runs a bridge call to its end with `runTask`, then
 * compares the result, the calls the host recorded, or the events its listeners received. Answers
 * come back through queued turns of the event loop, so a call finishes only while the loop runs.
 * Events may come later than the call that caused them, so the tests wait for them.
 */
#include "app/desktop/native_bridge.h"

#include "app/base/background_task.h"

#include "app/desktop/tests/fake_native_host.h"
#include "app/desktop/tests/printers.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace zivo::desktop {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodResponse;
using zivo::testing::LogCapture;
using zivo::testing::pumpFor;
using zivo::testing::runTask;
using zivo::testing::waitUntil;

class NativeBridgeTest : public ::testing::Test {
protected:
    // The queued answers need an application object. This body runs after the members below are
    // built, so their constructors must not depend on it.
    NativeBridgeTest() { zivo::testing::ensureQtApp(); }

    // Texts let one comparison cover the kind, the order and the printed fields of mixed events.
    std::vector<QString> textsOf(const std::vector<NativeEvent>& events) {
        std::vector<QString> texts;
        for (const NativeEvent& event : events) texts.push_back(toString(event));
        return texts;
    }

    // Declared first, so it is destroyed last: the host and the bridge are both built on its ends.
    engine::BinaryMessenger messenger;
    testing::FakeNativeHost host{messenger.hostEnd()};
    NativeBridge bridge{messenger.appEnd()};
};

// The form of one waiting event in the answer to `ready`: the method and arguments a live host
// call would carry, wrapped in a map.
EncodableMap queued(const char* method, EncodableMap args) {
    return EncodableMap{{"method", method}, {"args", std::move(args)}};
}

// Of the six queued entries, three become events (r1, quit, r2), one becomes a displays tick and
// two are left out. One bad entry must not cost the ones after it.
TEST_F(NativeBridgeTest, EventsQueuedBeforeReadyReachTheFirstListenersInOrder) {
    host.answer(QStringLiteral("ready"),
                EncodableList{queued("openReminder", {{"reminderId", "r1"}, {"source", "notification"}}),
                              EncodableValue(std::int32_t(5)),  // not an event: skipped
                              queued("menuAction", {{"action", "quit"}}), queued("displaysChanged", {}),
                              queued("openReminder", {}),  // no reminder: dropped
                              queued("popupAction", {{"reminderId", "r2"}, {"action", "snooze"}})});
    // Displays changes have a stream of their own, so this listener can subscribe before `init`
    // without taking the events that wait for theirs.
    int ticks = 0;
    bridge.displaysChanged().listen([&](const std::monostate&) { ++ticks; });
    runTask(bridge.init());
    runTask(bridge.init());  // a second start asks nothing
    EXPECT_EQ(host.methods(), std::vector<QString>{QStringLiteral("ready")});
    pumpFor(std::chrono::milliseconds(20));  // nobody listens yet: the events wait

    // Both subscribe in the same turn, so both get the whole buffer; the
    // pop-up's own report, made before the buffer is handed over, comes after it.
    std::vector<NativeEvent> all;
    std::vector<QString> opened;
    bridge.events().listen([&](const NativeEvent& event) { all.push_back(event); });
    bridge.listenOpenReminders([&](const OpenReminderEvent& event) { opened.push_back(event.reminderId); });
    runInBackground(bridge.reportPopupAction(QStringLiteral("r9"), PopupAction::done, std::nullopt),
                    QStringLiteral("report"));
    // Three events from the buffer and the report for r9 make four. The size is asserted so that a
    // timeout ends the test here.
    ASSERT_TRUE(waitUntil([&] { return all.size() == 4; }));
    EXPECT_EQ(textsOf(all),
              (std::vector<QString>{"OpenReminderEvent(r1, notification)", "MenuActionEvent(quit, null)",
                                    "PopupActionEvent(r2, snooze, null)", "PopupActionEvent(r9, done, null)"}));
    // The typed listener gets only its own kind: the menu and pop-up events of the same buffer
    // pass it by.
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("r1")});
    EXPECT_EQ(ticks, 1);

    // Live host calls after ready go straight to the listeners.
    host.send(QStringLiteral("openReminder"), EncodableMap{{"reminderId", "r3"}});
    // This adds a tick but no event, so the totals below are 4 + 1 = 5 events and 1 + 1 = 2 ticks.
    host.send(QStringLiteral("displaysChanged"));
    ASSERT_TRUE(waitUntil([&] { return all.size() == 5 && ticks == 2; }));
    // The live call named no source, so the event falls back to a deep link.
    EXPECT_EQ(toString(all.back()), u"OpenReminderEvent(r3, deeplink)");
}

// The buffer belongs to listeners that are still subscribed when it is handed over. One that came
// and went in a single turn must not use it up, or the reminder that launched the app would be
// lost.
TEST_F(NativeBridgeTest, ListenersThatLeaveBeforeTheHandOverLoseNothing) {
    host.answer(QStringLiteral("ready"), EncodableList{queued("openReminder", {{"reminderId", "r1"}})});
    runTask(bridge.init());
    // No turn of the loop passes between this and the cancel, so the listener is gone before it
    // could be given anything.
    const int early = bridge.events().listen([](const NativeEvent&) {});
    bridge.cancel(early);
    // Gives a hand-over started by the first subscription time to run and find nobody.
    pumpFor(std::chrono::milliseconds(20));

    std::vector<NativeEvent> later;
    bridge.events().listen([&](const NativeEvent& event) { later.push_back(event); });
    ASSERT_TRUE(waitUntil([&] { return !later.empty(); }));
    EXPECT_EQ(toString(later.front()), u"OpenReminderEvent(r1, deeplink)");
}

// Only a boolean true counts as shown. False, a text, a missing implementation and an error all
// mean refused, and then the bridge must clear the reminder it had set.
TEST_F(NativeBridgeTest, PopupHoldsTheReminderUntilTheHostRefuses) {
    struct Case {
        const char* name;
        MethodResponse answer;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"shown", MethodResponse::success(true), true},
        {"refused", MethodResponse::success(false), false},
        {"answer of another type", MethodResponse::success("yes"), false},
        {"not implemented", MethodResponse::notImplemented(), false},
        {"channel error", MethodResponse::error("no_panel", "gone"), false},
    };
    for (const Case& c : cases) {
        // Replaces the previous case's answer, so one host and one bridge serve the whole table.
        host.answer(QStringLiteral("showReminderPopup"), c.answer);
        std::vector<std::optional<ReminderPopupData>> seen;
        // Records every change of the value, since the final value alone can't show that a refused
        // reminder was set for a while.
        const int id = bridge.popup().addListener([&](const auto& value) { seen.push_back(value); });
        const bool shown = runTask(bridge.showReminderPopup("Time to stretch", "r1", "Stretch"));
        // The listener refers to `seen`, which ends with this iteration, so it must leave before
        // then.
        bridge.popup().removeListener(id);

        EXPECT_EQ(shown, c.shown) << c.name;
        // Set before the host was asked, so the pop-up view can build at once.
        ASSERT_FALSE(seen.empty()) << c.name;
        EXPECT_EQ(seen.front(), ReminderPopupData{"r1"}) << c.name;
        EXPECT_EQ(bridge.popup().value().has_value(), c.shown) << c.name;
        // Clears the shown case and must leave a refused one empty. It also gives the next case an
        // empty start.
        runTask(bridge.hidePopup());
        EXPECT_FALSE(bridge.popup().value().has_value()) << c.name;
    }
}

// A side of -1 anchors left, while 0 and a side left out anchor right. No answer is scripted, so
// the host replies with a null success; only the recorded arguments matter here.
TEST_F(NativeBridgeTest, PopupSideChoosesTheAnchor) {
    runTask(bridge.showReminderPopup("line", "r1", "title", 0));
    runTask(bridge.showReminderPopup("line", "r1", "title", -1));
    runTask(bridge.showReminderPopup("line", "r1", "title"));
    const auto calls = host.callsOf(QStringLiteral("showReminderPopup"));
    // Asserted, not expected, because the lines below index the three calls.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (EncodableValue(EncodableMap{
                                 {"reminderId", "r1"}, {"title", "title"}, {"line", "line"}, {"anchor", "right"}})));
    EXPECT_EQ(*calls[1].args.asMap()->find(QStringLiteral("anchor")), EncodableValue("left"));
    EXPECT_EQ(*calls[2].args.asMap()->find(QStringLiteral("anchor")), EncodableValue("right"));
}

// An action reported by the app's own pop-up takes the same path to listeners as one sent by the
// host, and it also empties the popup value and tells the host to hide its window.
TEST_F(NativeBridgeTest, ReportedPopupActionIsAnEventAndHidesThePopup) {
    host.answer(QStringLiteral("showReminderPopup"), true);
    runTask(bridge.showReminderPopup("line", "r1", "title"));
    std::vector<PopupActionEvent> actions;
    bridge.listenPopupActions([&](const PopupActionEvent& event) { actions.push_back(event); });

    runTask(bridge.reportPopupAction("r1", PopupAction::snooze, 10));
    EXPECT_FALSE(bridge.popup().value().has_value());
    EXPECT_EQ(host.methods().back(), u"hidePopup");
    // The end of the report doesn't promise that the event has been delivered, so the test waits
    // for it.
    ASSERT_TRUE(waitUntil([&] { return !actions.empty(); }));
    EXPECT_EQ(actions.front(), (PopupActionEvent{"r1", PopupAction::snooze, 10}));
}

// The notch rectangle is required even on a display without a notch, where it has zero width: 756,
// 0, 0, 33 is accepted. A missing or incomplete notch refuses the whole answer, while a faulty
// optional part such as `strip` is only left out.
TEST_F(NativeBridgeTest, GeometryWithoutNotchIsRefused) {
    const EncodableMap rect{{"x", 0.0}, {"y", 0.0}, {"w", 10.0}, {"h", 10.0}};
    // The complete answer that the broken cases below change one key at a time.
    EncodableMap full{{"width", 1512.0},
                      {"height", 982.0},
                      {"notch", EncodableMap{{"x", 756.0}, {"y", 0.0}, {"w", 0.0}, {"h", 33.0}}},
                      {"notched", false},
                      {"popup", EncodableMap{{"x", 1088.0}, {"y", 464.0}, {"w", 400.0}, {"h", 420.0}}},
                      {"visible", EncodableMap{{"x", 0.0}, {"y", 33.0}, {"w", 1512.0}, {"h", 875.0}}},
                      {"strip", EncodableMap{{"x", 0.0}, {"y", 748.0}}},  // incomplete: none
                      {"displayId", 2.9}};
    host.answer(QStringLiteral("showBuddyOverlay"), full);
    const auto geometry = runTask(bridge.showBuddyOverlay());
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->size, QSizeF(1512, 982));
    EXPECT_EQ(geometry->popup, QRectF(1088, 464, 400, 420));
    EXPECT_EQ(geometry->visible, QRectF(0, 33, 1512, 875));
    // `strip` came without `w` and `h`, and `popupLeft` didn't come at all: both read as none and
    // the rest still stands.
    EXPECT_EQ(geometry->strip, std::nullopt);
    EXPECT_EQ(geometry->popupLeft, std::nullopt);
    // A real id is cut, not rounded: 2.9 gives 2.
    EXPECT_EQ(geometry->displayId, 2);
    // The call above named no duration, so this pins the default of 8 seconds that the host is
    // sent.
    EXPECT_EQ(host.calls().back().args, EncodableValue(EncodableMap{{"seconds", 8.0}}));

    struct Case {
        const char* name;
        const char* key;
        EncodableValue value;
    };
    // Each of these spoils a required part, so the result is none and not a geometry with gaps.
    const std::vector<Case> broken = {
        {"no notch", "notch", EncodableValue()},
        {"notch without height", "notch", EncodableMap{{"x", 0.0}, {"y", 0.0}, {"w", 0.0}}},
        {"popup not a map", "popup", EncodableList{rect}},
        {"width as text", "width", "1512"},
    };
    for (const Case& c : broken) {
        // A fresh copy for each case, so one broken key doesn't carry over to the next.
        EncodableMap answer = full;
        answer.set(c.key, c.value);
        EXPECT_EQ(EntranceGeometry::fromMap(answer), std::nullopt) << c.name;
    }
    EXPECT_EQ(EntranceGeometry::fromMap(EncodableList{}), std::nullopt);
}

// The strip and pop-up ids are both required, and without either there are no ids at all. The
// entrance id is optional, so a wrong type there costs only that id. Both integer widths are read,
// but a real isn't, even 1.0: unlike `displayId` above, a view id is never cut to fit.
TEST_F(NativeBridgeTest, ViewIdsMustArriveAsIntegers) {
    struct Case {
        const char* name;
        EncodableValue answer;
        std::optional<DesktopViewIds> expected;
    };
    const std::vector<Case> cases = {
        {"all three",
         EncodableMap{{"stripViewId", std::int64_t(1)},
                      {"popupViewId", std::int32_t(2)},
                      {"stripHeight", 160.0},
                      {"entranceViewId", std::int64_t(3)}},
         DesktopViewIds{1, 2, 3}},
        {"entrance id as a real is left out",
         EncodableMap{{"stripViewId", std::int64_t(1)}, {"popupViewId", std::int64_t(2)}, {"entranceViewId", 3.0}},
         DesktopViewIds{1, 2, std::nullopt}},
        {"strip id as a real", EncodableMap{{"stripViewId", 1.0}, {"popupViewId", std::int64_t(2)}}, std::nullopt},
        {"no popup id", EncodableMap{{"stripViewId", std::int64_t(1)}}, std::nullopt},
        {"no views", EncodableValue(), std::nullopt},
    };
    for (const Case& c : cases) {
        host.answer(QStringLiteral("attachDesktopViews"), c.answer);
        EXPECT_EQ(runTask(bridge.attachDesktopViews()), c.expected) << c.name;
    }
}

// A failed call never throws to its caller: it gives its own empty value, which is an empty list,
// none, false or a null value. An error answer also logs one line with the method, the code and
// the message. So six refused calls leave four lines.
TEST_F(NativeBridgeTest, RefusedCallsLogTheirLineAndGiveNone) {
    const MethodResponse boom = MethodResponse::error("boom", "went wrong");
    host.answer(QStringLiteral("getDisplays"), boom);
    host.answer(QStringLiteral("attachDesktopViews"), boom);
    host.answer(QStringLiteral("openOverlaySettings"), boom);
    host.answer(QStringLiteral("canDrawOverlays"), boom);
    host.answer(QStringLiteral("showContextMenu"), MethodResponse::notImplemented());
    host.answer(QStringLiteral("getBuddyHome"), MethodResponse::notImplemented());

    // Capturing starts before the first refused call, and the lines are compared in call order.
    LogCapture log;
    EXPECT_TRUE(runTask(bridge.getDisplays()).empty());
    EXPECT_EQ(runTask(bridge.attachDesktopViews()), std::nullopt);
    EXPECT_FALSE(runTask(bridge.openOverlaySettings()));
    EXPECT_EQ(runTask(bridge.canDrawOverlays()), std::nullopt);  // none, not false
    EXPECT_EQ(runTask(bridge.showContextMenu()), std::nullopt);
    EXPECT_TRUE(runTask(bridge.getBuddyHome()).isNull());
    // Not-implemented answers are silent.
    EXPECT_EQ(log.lines(), (std::vector<QString>{"NativeBridge.getDisplays failed: boom went wrong",
                                                 "NativeBridge.attachDesktopViews failed: boom went wrong",
                                                 "NativeBridge.openOverlaySettings failed: boom went wrong",
                                                 "NativeBridge.canDrawOverlays failed: boom went wrong"}));
}

// One unreadable entry doesn't spoil a list: of the three displays, the text and the map without
// an id are skipped and id 4 remains.
TEST_F(NativeBridgeTest, AnswersAreReadLeniently) {
    host.answer(QStringLiteral("getDisplays"),
                EncodableList{EncodableMap{{"id", std::int64_t(4)}, {"w", 1920.0}, {"h", 1080.0}}, "not a display",
                              EncodableMap{{"w", 800.0}, {"h", 600.0}}});
    const auto displays = runTask(bridge.getDisplays());
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays.front().id, 4);

    // Index 0 is a real choice, the first item, and must not be confused with the none of a
    // dismissed menu.
    host.answer(QStringLiteral("showContextMenu"), std::int64_t(0));
    EXPECT_EQ(runTask(bridge.showContextMenu()), 0);
    host.answer(QStringLiteral("showContextMenu"), EncodableValue());  // dismissed
    EXPECT_EQ(runTask(bridge.showContextMenu()), std::nullopt);
    // Called without items, the menu offers this single default one.
    EXPECT_EQ(host.callsOf(QStringLiteral("showContextMenu")).front().args,
              EncodableValue(EncodableMap{{"items", EncodableList{"Back to the strip"}}}));
}

// Pins the exact map sent for each call, as the host looks the values up by these keys. Note the
// two forms of none: a panel or hit rectangle left out sends an empty map, while a home left out
// sends the key `home` with a null value.
TEST_F(NativeBridgeTest, ArgumentsAsTheHostReadsThem) {
    runTask(bridge.setBuddyPanel(std::pair<std::int64_t, QRectF>(3, QRectF(10, 20, 300, 160))));
    runTask(bridge.setBuddyPanel(std::nullopt));
    runTask(bridge.setBuddyHitRect(std::nullopt));
    runTask(bridge.setBuddyHitRect(QRectF(40, 30, 100, 100)));
    runTask(bridge.setBuddyHome(std::nullopt));
    runTask(bridge.setPopupHitRects({QRectF(1, 2, 3, 4)}));
    // An instant of one second is sent as 1000, so `due` is in milliseconds.
    runTask(bridge.setMenuReminders({MenuReminder{
        "m1", "Call mum", zivo::LocalZone::system().fromInstant(zivo::Instant(std::chrono::seconds(1)))}}));

    // In the same order as the calls above; a new call needs its entry at the same position.
    const std::vector<EncodableValue> expected = {
        EncodableMap{{"displayId", std::int32_t(3)}, {"x", 10.0}, {"y", 20.0}, {"w", 300.0}, {"h", 160.0}},
        EncodableMap{},
        EncodableMap{},
        EncodableMap{{"x", 40.0}, {"y", 30.0}, {"w", 100.0}, {"h", 100.0}},
        EncodableMap{{"home", EncodableValue()}},
        EncodableMap{{"rects", EncodableList{EncodableMap{{"x", 1.0}, {"y", 2.0}, {"w", 3.0}, {"h", 4.0}}}}},
        EncodableMap{{"reminders",
                      EncodableList{EncodableMap{{"id", "m1"}, {"title", "Call mum"}, {"due", std::int64_t(1000)}}}}},
    };
    // Stops here when the counts differ, as the loop indexes both lists together.
    ASSERT_EQ(host.calls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.calls()[i].args, expected[i]) << host.calls()[i].method.toStdString();
    }
}

}  // namespace
}  // namespace zivo::desktop
