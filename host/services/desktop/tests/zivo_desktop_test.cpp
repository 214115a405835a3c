/*
 * Drives the desktop service through its channel, as the app would, and checks the answers, the
 * panels' windows, the stored settings and the log. The tests fill the fakes for displays,
 * pointer, windows and voice, call start(), and then read back what the service did to them. A
 * test that looks at a panel calls attachDesktopViews first, since the panels do not exist before
 * it. Host events are sent on a later turn of the event loop, so tests that look for them call
 * listen() and wait. Timed behaviour is stepped with advance().
 */
#include "host/services/desktop/tests/desktop_fixture.h"

#include "platform/notifications/in_memory_notifications_plugin.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWindow>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;
using zivo::engine::MethodResponse;

namespace {

// The desktop service on `zivo/native`, alone on an engine with the fakes of
// the desktop it reaches.
class ZivoDesktopTest : public ::testing::Test, public DesktopFixture {
protected:
    // Members are destroyed in reverse order, so without this reset the received list would go
    // before the channel whose handler writes to it.
    ~ZivoDesktopTest() override { events.reset(); }

    MethodResponse call(const char* method, const EncodableValue& args = {}) {
        return DesktopFixture::call(QString::fromLatin1(method), args);
    }
    // A failed call marks the test as failed but does not end it, so a test that goes on to take
    // the answer apart still needs its own ASSERT.
    EncodableValue value(const char* method, const EncodableValue& args = {}) {
        const MethodResponse r = call(method, args);
        EXPECT_TRUE(r.isSuccess()) << method;
        return r.value();
    }
    // The app's side of the channel, recording the host's events.
    void listen() {
        // This is the other end of the channel the service opens on the host messenger, so an
        // event the service invokes lands in the handler below.
        events = std::make_unique<zivo::engine::MethodChannel>(engine->appMessenger(), QStringLiteral("zivo/native"));
        events->setMethodCallHandler([this](const zivo::engine::MethodCall& c, auto result) {
            // Kept in the same shape as the entries that ready answers, so event() can describe
            // the held events and the sent ones alike.
            received.push_back(EncodableMap{{"method", c.method}, {"args", c.arguments}});
            result->success();
        });
    }
    desktop::ZivoDesktop& bridge() { return *service; }
    panels::BuddyStripController& strip() { return *bridge().strip(); }

    std::unique_ptr<zivo::engine::MethodChannel> events;
    EncodableList received;
};

EncodableMap event(const char* method, EncodableMap args) {
    return {{"method", method}, {"args", args}};
}

}  // namespace

TEST_F(ZivoDesktopTest, EventsWaitForReadyInOrderThenGoOutDirectly) {
    start();
    bridge().menuAction("myBuddy");
    displays.announceChange();
    bridge().menuAction("openReminder", QStringLiteral("r1"));
    // Emitted events are queued calls. They have to run before the app calls ready, or they would
    // find the app ready and go over the channel instead of into the answer.
    settle();
    listen();
    EXPECT_EQ(value("ready"), EncodableValue(EncodableList{
                                  event("menuAction", {{"action", "myBuddy"}}),
                                  event("displaysChanged", {}),
                                  event("menuAction", {{"action", "openReminder"}, {"reminderId", "r1"}}),
                              }));
    // The held events came in the answer alone and were not sent over the channel as well.
    EXPECT_TRUE(received.empty());
    // The first call emptied the queue, so asking again gives an empty list and no repeats.
    EXPECT_EQ(value("ready"), EncodableValue(EncodableList{}));
    bridge().menuAction("addReminder");
    // Even a direct event leaves on a later turn of the event loop, hence the wait.
    zivo::testing::waitUntil([&] { return !received.empty(); });
    EXPECT_EQ(received, (EncodableList{event("menuAction", {{"action", "addReminder"}})}));
}

TEST_F(ZivoDesktopTest, AttachDesktopViewsMakesThreePanelsOnce) {
    start();
    const EncodableValue first = value("attachDesktopViews");
    const EncodableMap* ids = first.asMap();
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(*ids->find(QStringLiteral("stripHeight")), EncodableValue(160.0));
    for (const char* k : {"stripViewId", "popupViewId", "entranceViewId"}) {
        const auto id = ids->find(QString::fromLatin1(k))->asNumber();
        ASSERT_TRUE(id) << k;
        // The ids must belong to views the engine really has, as the app draws its panels into
        // them.
        EXPECT_NE(engine->view(static_cast<zivo::engine::ViewId>(*id)), nullptr) << k;
    }
    // A second call must find the panels already made: it answers the same ids and keeps the same
    // strip object.
    auto* stripBefore = bridge().strip();
    EXPECT_EQ(value("attachDesktopViews"), first);
    EXPECT_EQ(bridge().strip(), stripBefore);
    // Shown above the dock, taking no clicks until the buddy reports where it is.
    EXPECT_TRUE(strip().panel().isVisible());
    // The strip spans the full 1920 width and ends at 920 + 160 = 1080, the bottom of the display.
    EXPECT_EQ(strip().panel().frame(), (ScreenRect{0, 920, 1920, 160}));
    EXPECT_TRUE(strip().panel().ignoresMouseEvents());
    // A click on the buddy must not take the keyboard focus from the window in use.
    EXPECT_TRUE(strip().panel().windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(strip().panel().windowFlags() & Qt::Tool);
}

TEST_F(ZivoDesktopTest, WithTheBuddyHiddenTheStripIsMadeOrderedOut) {
    start();
    // There is no strip yet, so this only stores the choice. attachDesktopViews reads it back when
    // it makes the strip.
    value("setBuddyVisible", EncodableMap{{"visible", false}});
    EXPECT_EQ(value("getBuddyVisible"), EncodableValue(false));
    value("attachDesktopViews");
    EXPECT_FALSE(strip().panel().isVisible());
    value("setBuddyVisible", EncodableMap{});  // defaults to shown
    EXPECT_TRUE(strip().panel().isVisible());
    EXPECT_EQ(defaults->value("zivo.buddyVisible"), QJsonValue(true));
}

// Calls that come before attachDesktopViews must succeed and change nothing. The pop-up says
// false, as its answer tells whether it was shown; the others answer null.
TEST_F(ZivoDesktopTest, PanelMethodsWithoutPanelsAnswerTheirEmptyAnswers) {
    start();
    EXPECT_EQ(value("showReminderPopup"), EncodableValue(false));
    EXPECT_TRUE(value("showEntranceOverlay").isNull());
    EXPECT_TRUE(value("showBuddyOverlay").isNull());
    EXPECT_TRUE(value("setBuddyHitRect", EncodableMap{{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}).isNull());
}

TEST_F(ZivoDesktopTest, StripTakesClicksOnlyOverTheBuddyWhileNotCarried) {
    start();
    value("attachDesktopViews");
    value("setBuddyHitRect", EncodableMap{{"x", 100}, {"y", 40}, {"w", 80}, {"h", 100}});
    // The click area is the reported rectangle grown by 6 on each side: 100 - 6 = 94, 40 - 6 = 34,
    // 80 + 12 = 92 and 100 + 12 = 112.
    const std::vector<QRect> him{QRect(94, 34, 92, 112)};
    // The strip's top is at 920, so this screen point is (120, 60) within the strip and falls
    // inside the grown rectangle.
    pointer.moveTo({120, 920 + 60});
    EXPECT_FALSE(strip().panel().ignoresMouseEvents());
    // A press beside him passes even before the strip hears the pointer leave.
    EXPECT_EQ(windowSystem.mouseAreas[&strip().panel()], him);
    pointer.moveTo({600, 980});
    EXPECT_TRUE(strip().panel().ignoresMouseEvents());
    // A press on him with no motion before it still reaches the strip.
    EXPECT_EQ(windowSystem.mouseAreas[&strip().panel()], him);
    // While he is carried the whole strip takes the mouse, although the pointer is still at (600,
    // 980), outside his rectangle.
    value("setBuddyDragging", EncodableMap{{"dragging", true}});
    EXPECT_FALSE(strip().panel().ignoresMouseEvents());
    EXPECT_EQ(windowSystem.mouseAreas.count(&strip().panel()), 0u);  // the whole strip
    EXPECT_FALSE(windowSystem.ignoring[&strip().panel()]);
    // A missing flag means not carried, so the click area comes back, and with the pointer outside
    // it the strip lets clicks through again.
    value("setBuddyDragging", EncodableMap{});
    EXPECT_TRUE(strip().panel().ignoresMouseEvents());
    EXPECT_EQ(windowSystem.mouseAreas[&strip().panel()], him);
    value("setBuddyHitRect", EncodableMap{{"x", 1}, {"y", 2}, {"w", 3}});  // incomplete: no rectangle
    EXPECT_FALSE(strip().hitRect);
}

TEST_F(ZivoDesktopTest, StripHearsPressesAndReleasesOverOtherApps) {
    start();
    value("attachDesktopViews");
    value("setBuddyHitRect", EncodableMap{{"x", 100}, {"y", 40}, {"w", 80}, {"h", 100}});
    zivo::testing::LogCapture log;
    // Near him but beside his click area the press went to the app below;
    // on him it reached the strip however the two reports of it are ordered.
    pointer.moveTo({60, 920 + 60});
    pointer.press(Qt::LeftButton);
    pointer.release(Qt::LeftButton);
    // The position is set without moveTo, so the strip hears no motion and has to judge the press
    // by where the pointer is now. The press is on him, so the count of logged lines stays at one.
    pointer.at = {120, 920 + 60};
    pointer.press(Qt::LeftButton);
    pointer.release(Qt::LeftButton);
    EXPECT_EQ(log.countStartingWith("mouse-down near him went to another app"), 1);
    EXPECT_EQ(log.countStartingWith("mouse-down near him went to another app: at (60,60)"), 1);

    // A press on the strip whose mouse-up reached only another app (a menu
    // took it) no longer holds the whole strip a moment later.
    pointer.moveTo({120, 920 + 60});
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(120, 60), QPointF(120, 980), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press event goes straight to the window, so the fake pointer's held button is set by
    // hand to agree with it.
    pointer.held = Qt::LeftButton;
    QCoreApplication::sendEvent(strip().panel().windowHandle(), &press);
    ASSERT_TRUE(strip().pressHeld());
    pointer.at = {600, 980};
    // The strip's window gets no mouse-up of its own here; it only hears of the release from
    // outside. The hold outlasts that report and is dropped during the wait that follows.
    pointer.release(Qt::LeftButton);
    EXPECT_TRUE(strip().pressHeld());
    advance(150);
    EXPECT_FALSE(strip().pressHeld());
    // With the hold gone the pointer at (600, 980) counts again, and it is not on him.
    EXPECT_TRUE(strip().panel().ignoresMouseEvents());
}

TEST_F(ZivoDesktopTest, StripMovedUnderAStillPointerTakesItsPassThroughAgain) {
    start();
    value("attachDesktopViews");
    value("setBuddyHitRect", EncodableMap{{"x", 100}, {"y", 40}, {"w", 80}, {"h", 100}});
    pointer.moveTo({120, 920 + 60});
    ASSERT_FALSE(strip().panel().ignoresMouseEvents());
    // The strip now covers x 800 to 1400 and y 500 to 660, while the pointer rests at (120, 980).
    // No motion will come to correct the pass-through, so the move itself has to work it out
    // again.
    value("setBuddyPanel", EncodableMap{{"displayId", 7}, {"x", 800}, {"y", 500}, {"w", 600}, {"h", 160}});
    EXPECT_TRUE(strip().panel().ignoresMouseEvents());
}

TEST_F(ZivoDesktopTest, AFullScreenAppHidesTheStripOnItsDisplayOnly) {
    // Two displays of one size; the strip goes to the one with the dock.
    displays.list = {{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {}},
                     {2, {1920, 0, 1920, 1080}, {1920, 0, 1920, 1010}, {}}};
    start();
    value("attachDesktopViews");
    ASSERT_EQ(strip().panel().frame(), (ScreenRect{1920, 850, 1920, 160}));
    windowSystem.windows = std::vector<full_screen::WindowEntry>{{77, 0, ScreenRect{0, 0, 1920, 1080}}};
    // App 77 comes to the front with a window that covers display 1, while the strip lives on
    // display 2.
    apps.activate(77);
    EXPECT_TRUE(strip().panel().isVisible());  // full screen on the other display
    windowSystem.windows = std::vector<full_screen::WindowEntry>{{77, 0, ScreenRect{1920, 0, 1920, 1080}}};
    // The window changed displays without a new activation, so the strip has to notice by itself
    // as time passes.
    advance(1500);
    EXPECT_FALSE(strip().panel().isVisible());
    // With the host itself in front the strip comes back, even though the full screen window is
    // still in the list.
    apps.activate(ownPid);
    EXPECT_TRUE(strip().panel().isVisible());
}

TEST_F(ZivoDesktopTest, StripFollowsItsHomeAndDisplayChanges) {
    displays.list = {{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {}}};
    start();
    value("attachDesktopViews");
    // The home is remembered although its display is missing; until that display turns up, the
    // strip stays along the bottom of display 1.
    value("setBuddyPanel", EncodableMap{{"displayId", 2}, {"x", 100}, {"y", 500}, {"w", 600}, {"h", 160}});
    EXPECT_EQ(strip().panel().frame(), (ScreenRect{0, 920, 1920, 160}));  // display 2 not connected
    displays.list.push_back({2, {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, {}});
    // The change alone puts the remembered home to use, with no new call from the app. Its x
    // counts from the display's left edge: 1920 + 100 = 2020.
    displays.announceChange();
    EXPECT_EQ(strip().panel().frame(), (ScreenRect{2020, 500, 600, 160}));
    // A display id without a rectangle is no home, so this clears the old one and the strip goes
    // back to the bottom.
    value("setBuddyPanel", EncodableMap{{"displayId", 2}});
    EXPECT_EQ(strip().panel().frame(), (ScreenRect{0, 920, 1920, 160}));
}

TEST_F(ZivoDesktopTest, PopupAnchorsAndHitRects) {
    start();
    value("attachDesktopViews");
    // The pop-up keeps 24 from the edges: x is 24 on the left or 1920 - 400 - 24 = 1496 on the
    // right, and y is 1080 - 420 - 24 = 636. Only the exact word "left" picks the left side;
    // anything else, or nothing, means right.
    const struct {
        const char* name;
        EncodableMap args;
        double x;
    } cases[] = {
        {"left", {{"anchor", "left"}}, 24},
        {"right", {{"anchor", "right"}}, 1496},
        {"capitals", {{"anchor", "LEFT"}}, 1496},
        {"none", {}, 1496},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pop-up from the case before is still up, so the second case also checks that it
        // moves across.
        EXPECT_EQ(value("showReminderPopup", c.args), EncodableValue(true));
        EXPECT_EQ(bridge().popup()->panel().frame(), (ScreenRect{c.x, 636, 400, 420}));
    }
    // The second rectangle has no height and is dropped, so two of the three remain.
    value("setPopupHitRects",
          EncodableMap{{"rects", EncodableList{EncodableMap{{"x", 0}, {"y", 0}, {"w", 400}, {"h", 60}},
                                               EncodableMap{{"x", 0}, {"y", 300}, {"w", 400}},
                                               EncodableMap{{"x", 0}, {"y", 360}, {"w", 400}, {"h", 60}}}}});
    EXPECT_EQ(bridge().popup()->hitRects.size(), 2u);
    // Within the pop-up this is (200, 30), on the first rectangle. The next point is (200, 200),
    // in the gap between that one's end at 60 and the other's start at 360.
    pointer.moveTo({1496 + 200, 636 + 30});
    EXPECT_FALSE(bridge().popup()->panel().ignoresMouseEvents());
    pointer.moveTo({1496 + 200, 636 + 200});
    EXPECT_TRUE(bridge().popup()->panel().ignoresMouseEvents());
    // A press on the card or a button with no motion before it still lands.
    EXPECT_EQ(windowSystem.mouseAreas[&bridge().popup()->panel()],
              (std::vector<QRect>{QRect(-4, -4, 408, 68), QRect(-4, 356, 408, 68)}));
    // Hiding drops the rectangles too, so old ones cannot take clicks when the pop-up is next
    // shown.
    value("hidePopup");
    EXPECT_FALSE(bridge().popup()->panel().isVisible());
    EXPECT_TRUE(bridge().popup()->hitRects.empty());
}

TEST_F(ZivoDesktopTest, EntranceOverlayAnswersItsGeometryAndHidesItself) {
    // The visible area runs from 25 to 25 + 985 = 1010, so insets at the top and the bottom can be
    // told apart in the numbers below.
    displays.list = {{9, {0, 0, 1920, 1080}, {0, 25, 1920, 985}, {}}};
    start();
    value("attachDesktopViews");
    EXPECT_TRUE(value("showEntranceOverlay").isNull());  // no pop-up shown
    value("showReminderPopup");
    const auto rect = [](double x, double y, double w, double h) {
        return EncodableMap{{"x", x}, {"y", y}, {"w", w}, {"h", h}};
    };
    // The pop-up's y is 1010 - 420 - 24 = 566 for both sides. A display without a notch still gets
    // a notch rectangle: no width, at the middle 1920 / 2 = 960, and as high as the top inset, 25.
    const EncodableMap expected{{"width", 1920.0},
                                {"height", 1080.0},
                                {"notch", rect(960, 0, 0, 25)},
                                {"notched", false},
                                {"popup", rect(1496, 566, 400, 420)},
                                {"popupLeft", rect(24, 566, 400, 420)},
                                {"visible", rect(0, 25, 1920, 985)},
                                {"displayId", std::int64_t{9}}};
    EXPECT_EQ(value("showEntranceOverlay"), EncodableValue(expected));
    auto& overlay = bridge().entrance()->panel();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.ignoresMouseEvents());
    EXPECT_EQ(overlay.frame(), (ScreenRect{0, 0, 1920, 1080}));
    // No call hides the overlay here, so it has to go by its own timer.
    advance(6000, 500);
    EXPECT_FALSE(overlay.isVisible());

    // A negative duration neither hides the overlay at once nor keeps it up for good: it is still
    // shown after 900 and gone after 1100.
    const EncodableValue buddy = value("showBuddyOverlay", EncodableMap{{"seconds", -3}});
    // The strip is on screen, so its frame is part of the answer: it ends at 1010 and starts at
    // 1010 - 160 = 850.
    EXPECT_EQ(*buddy.asMap()->find(QStringLiteral("strip")), EncodableValue(rect(0, 850, 1920, 160)));
    advance(900, 100);
    EXPECT_TRUE(overlay.isVisible());
    advance(200, 100);
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(ZivoDesktopTest, GetDisplaysDescribesEachDisplay) {
    displays.list = {{9, {0, 0, 1920, 1080}, {0, 25, 1920, 985}, 527.0},
                     {3, {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, {}}};
    start();
    // The first display in the list is the main one. The visible origin counts from the display's
    // own corner, so for display 3 vx is 1920 - 1920 = 0. Where the width in millimetres is
    // unknown the key is left out, not sent as null.
    EXPECT_EQ(value("getDisplays"), EncodableValue(EncodableList{
                                        EncodableMap{{"id", std::int64_t{9}},
                                                     {"w", 1920.0},
                                                     {"h", 1080.0},
                                                     {"vx", 0.0},
                                                     {"vy", 25.0},
                                                     {"vw", 1920.0},
                                                     {"vh", 985.0},
                                                     {"main", true},
                                                     {"mmWidth", 527.0}},
                                        EncodableMap{{"id", std::int64_t{3}},
                                                     {"w", 1280.0},
                                                     {"h", 800.0},
                                                     {"vx", 0.0},
                                                     {"vy", 0.0},
                                                     {"vw", 1280.0},
                                                     {"vh", 800.0},
                                                     {"main", false}},
                                    }));
}

TEST_F(ZivoDesktopTest, BuddyHomeIsStoredUnchangedAndLogged) {
    start();
    // The capture begins after start(), and the list at the end is compared whole, so each home
    // call must log exactly one line.
    zivo::testing::LogCapture log;
    EXPECT_TRUE(value("getBuddyHome").isNull());
    const EncodableMap home{{"displayId", 7}, {"fx", 0.25}, {"fy", 1}};
    value("setBuddyHome", EncodableMap{{"home", home}});
    EXPECT_EQ(value("getBuddyHome"), EncodableValue(home));
    // A home that is not a map counts as no home: the stored one is removed, not kept or
    // overwritten with the list.
    value("setBuddyHome", EncodableMap{{"home", EncodableList{1, 2}}});
    EXPECT_TRUE(value("getBuddyHome").isNull());
    EXPECT_FALSE(defaults->value("zivo.buddyHome").isObject());
    value("buddyLog", EncodableMap{{"message", "hello from the app"}});
    EXPECT_EQ(log.lines(), (std::vector<QString>{
                               "saved home read at launch: none (along the bottom of the screen)",
                               R"(home saved: {"displayId":7,"fx":0.25,"fy":1})",
                               R"(saved home read at launch: {"displayId":7,"fx":0.25,"fy":1})",
                               "home cleared: back along the bottom of the screen",
                               "saved home read at launch: none (along the bottom of the screen)",
                               "hello from the app",
                           }));
}

TEST_F(ZivoDesktopTest, MenuRemindersContextMenuAndDockIcon) {
    start();
    // The id comes as a number and is kept as text, so 42 is read back as "42".
    value("setMenuReminders",
          EncodableMap{{"reminders", EncodableList{EncodableMap{{"id", 42}, {"title", "Tea"}, {"due", 1000}}}}});
    ASSERT_EQ(bridge().menuReminders().size(), 1u);
    EXPECT_EQ(bridge().menuReminders().front().id, "42");

    // The answer is the index of the picked item; a menu closed without a pick answers null.
    contextMenu.pick = 2;
    EXPECT_EQ(value("showContextMenu", EncodableMap{{"items", EncodableList{"a", "b", "c"}}}),
              EncodableValue(std::int32_t{2}));
    contextMenu.pick.reset();
    EXPECT_TRUE(value("showContextMenu", EncodableMap{{"items", EncodableList{"a"}}}).isNull());

    EXPECT_EQ(value("setDockIcon", EncodableMap{{"visible", false}}), EncodableValue(true));
    EXPECT_EQ(value("getDockIcon"), EncodableValue(false));
    EXPECT_TRUE(windowSystem.skipTaskbar[mainWindow.get()]);
    // A missing flag means visible, so the taskbar entry comes back and true is stored.
    EXPECT_EQ(value("setDockIcon", EncodableMap{}), EncodableValue(true));
    EXPECT_EQ(value("getDockIcon"), EncodableValue(true));
    EXPECT_FALSE(windowSystem.skipTaskbar[mainWindow.get()]);
    EXPECT_EQ(defaults->value("zivo.showDockIcon"), QJsonValue(true));
}

TEST_F(ZivoDesktopTest, ToggleBuddyFlipsTheStripAndReportsTheNewState) {
    start();
    listen();
    // The app has to be ready first, or the event would be held for the next ready call and not
    // reach the channel.
    value("ready");
    value("attachDesktopViews");
    bridge().menuAction("toggleBuddy");
    zivo::testing::waitUntil([&] { return !received.empty(); });
    EXPECT_FALSE(strip().panel().isVisible());
    EXPECT_EQ(defaults->value("zivo.buddyVisible"), QJsonValue(false));
    // The event carries the state after the flip, and there is just one.
    EXPECT_EQ(received, (EncodableList{event("menuAction", {{"action", "toggleBuddy"}, {"visible", false}})}));
}

TEST_F(ZivoDesktopTest, PhoneMethodsAndUnknownNames) {
    start();
    // Shared app code may call these on a desktop as well, so they get a plain no instead of a
    // not-implemented error.
    for (const char* m : {"canUseFullScreenIntent", "canDrawOverlays", "canScheduleExactAlarms",
                          "openFullScreenIntentSettings", "openOverlaySettings", "openExactAlarmSettings",
                          "showOverlay", "startLiveActivity", "updateLiveActivity", "endLiveActivity"}) {
        EXPECT_EQ(value(m), EncodableValue(false)) << m;
    }
    EXPECT_TRUE(value("hideOverlay").isNull());
    EXPECT_EQ(value("timeSensitiveStatus"), EncodableValue("notSupported"));
    EXPECT_EQ(value("timeSensitiveSetting"), EncodableValue("notSupported"));
    // Names are matched with their case, so "Ready" is as unknown as "fly".
    EXPECT_TRUE(call("Ready").isNotImplemented());
    EXPECT_TRUE(call("fly").isNotImplemented());
}

TEST_F(ZivoDesktopTest, SpeakSaysTheLineInTheSystemVoice) {
    desktopVoice.installed = {{QStringLiteral("en-us"), QStringLiteral("en-US"), false, 1},
                              {QStringLiteral("fr-fr"), QStringLiteral("fr-FR"), true, 1}};
    start();
    struct Case {
        const char* name;
        EncodableMap args;
        QString text, voice, language;
        double pitch, rate;
    };
    // A language matches whatever its case and separator, so "FR_fr" finds fr-FR, and a bare "fr"
    // finds it as well. With no match the voice and language stay empty. A missing pitch or rate,
    // or one that is not a number, takes the default of 1.45 or 0.52.
    const Case cases[] = {
        {"defaults", {{"text", "Time for tea"}}, "Time for tea", {}, {}, 1.45, 0.52},
        {"a voice of the language",
         {{"text", "Bonjour"}, {"language", "FR_fr"}, {"pitch", 1}, {"rate", 0.4}},
         "Bonjour",
         "fr-fr",
         "fr-FR",
         1,
         0.4},
        {"a bare language", {{"text", "Salut"}, {"language", "fr"}}, "Salut", "fr-fr", "fr-FR", 1.45, 0.52},
        {"no voice of the language",
         {{"text", "Hallo"}, {"language", "de-DE"}, {"rate", "fast"}},
         "Hallo",
         {},
         {},
         1.45,
         0.52},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the size check below shows that one call says exactly one
        // line.
        desktopVoice.said.clear();
        EXPECT_EQ(value("speak", c.args), EncodableValue(true)) << c.name;
        ASSERT_EQ(desktopVoice.said.size(), 1u) << c.name;
        const auto& said = desktopVoice.said.front();
        EXPECT_EQ(said.text, c.text) << c.name;
        EXPECT_EQ(said.voice, c.voice) << c.name;
        EXPECT_EQ(said.language, c.language) << c.name;
        EXPECT_DOUBLE_EQ(said.pitch, c.pitch) << c.name;
        EXPECT_DOUBLE_EQ(said.rate, c.rate) << c.name;
    }
}

TEST_F(ZivoDesktopTest, SpeakWithoutTextLeavesTheLineAloneAndANewLineStopsTheOld) {
    start();
    EXPECT_EQ(value("speak", EncodableMap{{"text", "First"}}), EncodableValue(true));
    const int stopsBefore = desktopVoice.stops;
    // Empty text, no text, a number as text and arguments that are no map are all refused before
    // the voice is touched, so "First" goes on.
    for (const EncodableValue& args : {EncodableValue(EncodableMap{{"text", ""}}), EncodableValue(EncodableMap{}),
                                       EncodableValue(EncodableMap{{"text", 3}}), EncodableValue("text")}) {
        EXPECT_EQ(value("speak", args), EncodableValue(false));
    }
    EXPECT_EQ(desktopVoice.stops, stopsBefore);
    EXPECT_EQ(desktopVoice.said.size(), 1u);

    EXPECT_EQ(value("speak", EncodableMap{{"text", "Second"}}), EncodableValue(true));
    EXPECT_EQ(desktopVoice.stops, stopsBefore + 1);
    // Plays the end of "Second", which clears the flag that would make the next line stop it.
    desktopVoice.end();
    // Said to the end: the next line has nothing to stop.
    EXPECT_EQ(value("speak", EncodableMap{{"text", "Third"}}), EncodableValue(true));
    EXPECT_EQ(desktopVoice.stops, stopsBefore + 1);
    EXPECT_TRUE(value("stopSpeaking").isNull());
    EXPECT_EQ(desktopVoice.stops, stopsBefore + 2);
    ASSERT_EQ(desktopVoice.said.size(), 3u);
    EXPECT_EQ(desktopVoice.said.back().text, "Third");
}

TEST_F(ZivoDesktopTest, APlainTapOpensTheReminderAndEveryAnswerReachesThePlugin) {
    zivo::platform::InMemoryNotificationsPlugin plugin([] { return QDateTime::currentDateTime(); }, notifications);
    std::vector<zivo::platform::NotificationResponse> handled;
    // The plug-in has to be the centre's delegate before start(), because the service wraps
    // whichever delegate it finds when it attaches.
    zivo::testing::runTask(plugin.initialize({}, [&](const auto& response) { handled.push_back(response); }));
    start();
    listen();
    value("ready");

    const QString payload = QStringLiteral(R"({"reminderId":"r-7","nudgeLevel":0,"kind":"due"})");
    // An answer with an action goes on to the plug-in but must not open the reminder, so only the
    // second response makes an event.
    plugin.respond({QStringLiteral("snooze"), payload});
    plugin.respond({std::nullopt, payload});
    zivo::testing::waitUntil([&] { return !received.empty(); });
    // Lets the remaining queued work run after the first event, so that an unwanted second one
    // would be caught by the comparison.
    settle();
    EXPECT_EQ(received, (EncodableList{event("openReminder", {{"reminderId", "r-7"}, {"source", "notification"}})}));
    EXPECT_EQ(handled, (std::vector<zivo::platform::NotificationResponse>{{QStringLiteral("snooze"), payload},
                                                                          {std::nullopt, payload}}));

    // Gone with the bridge, the proxy leaves the plug-in in its place. The
    // app's channels go first, while their messenger is there.
    events.reset();
    stop();
    EXPECT_EQ(notifications.delegate(), &plugin);
}
