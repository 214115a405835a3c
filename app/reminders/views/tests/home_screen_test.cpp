/*
 * Exercises the reminder list from its widgets down to the store: tests seed reminders, act
 * through tiles, menus, swipes, accessibility actions or the store itself, and then check stored
 * reminders, tile texts, summary labels and messages. Clock, store and list share one moment in
 * UTC, so words such as "tomorrow" come out the same on every run. Most actions finish through the
 * event loop, so tests settle before they look. The last two tests put the list in a
 * RemindersRoom; the others use a bare navigator.
 */
#include "app/reminders/views/home_screen.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "app/reminders/views/check_button.h"
#include "app/reminders/views/reminders_room.h"
#include "app/reminders/views/screen_navigator.h"
#include "app/reminders/widgets/snooze_sheet.h"
#include "app/ui/message_area.h"
#include "app/voice/testing/silent_dictation.h"
#include "testing/app/wall_time.h"
#include "testing/qt/qt_test_support.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace zivo::reminders {
namespace {

using std::chrono::minutes;

// Friday 9 January 2026, four in the afternoon.
constexpr const char* kHomeNow = "2026-01-09T16:00";

// Sends an event straight to widget, with `at` in its own coordinates. As with real input, a move
// names no button but has the left one held, and a release names the left button but no longer
// holds it; code that reads button() or buttons() depends on the difference.
void mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

Reminder reminder(const char* id, const char* title, const char* due, Repeat repeat = Repeat::none()) {
    return Reminder{QString::fromUtf8(id), QString::fromUtf8(title), {}, wall(due), repeat, wall("2026-01-01T00:00")};
}

// The list in a window of its own, on the real store and scheduler over a
// document in memory, with the first of the buddy's cheers every time.
class HomeScreenTest : public ::testing::Test {
protected:
    HomeScreenTest() {
        testing::ensureQtApp();
        window.resize(720, 900);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        QObject::connect(&ui::MessageArea::of(&window), &ui::MessageArea::shown,
                         [this](const QString& text) { messages.append(text); });
    }

    // What an AddReminderScreen needs goes under screens, apart from the rest, because
    // RemindersRoom builds its add screen from that part alone.
    HomeScreen::Services services(ScreenPlatform platform) {
        return {.screens = {.scheduler = reminders.scheduler(),
                            .settings = reminders.store().settings().listenable(),
                            .dictation = dictation,
                            .nav = &nav,
                            .clock = *clock,
                            .mascot = {.tickers = tickers, .buddy = buddy},
                            .clockMode = [] { return ClockMode::twelveHour; },
                            .zone = zone},
                .reminders = reminders.store().reminders(),
                .lines = lines,
                .platform = platform};
    }

    // Seeds the store before the list is built, so its first fill already has the reminders. The
    // navigator around it is where editors are pushed: a count of 1 means the list alone, 2 an
    // editor on top.
    HomeScreen& open(QList<Reminder> seed, ScreenPlatform platform = ScreenPlatform::pointer) {
        testing::runTask(reminders.seed(std::move(seed)));
        screen = new HomeScreen(services(platform));
        navigator = new ScreenNavigator(screen);
        window.layout()->addWidget(navigator);
        window.show();
        testing::drainEvents();
        return *screen;
    }

    // Null while the reminder has no tile, be it deleted or among hidden done ones. A tile goes
    // with its reminder, so look it up again after a delete and undo.
    ReminderTile* tile(const char* id) { return screen->tile(QString::fromUtf8(id)); }
    std::optional<Reminder> stored(const char* id) { return reminders.store().reminders().byId(QString::fromUtf8(id)); }
    QString text(const char* name) {
        auto* label = window.findChild<QLabel*>(QString::fromUtf8(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Presses Undo in the message on show, so it has to follow an action that offers one. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void undo() {
        auto* button = window.findChild<QAbstractButton*>(QStringLiteral("message-undo"));
        ASSERT_TRUE(button && button->isVisible());
        button->click();
        settle();
    }
    // Runs the event loop for a set time instead of waiting on a condition, so it also serves
    // checks that nothing more happened, such as a message count that stays the same.
    void settle() { testing::pumpFor(std::chrono::milliseconds(30)); }
    // A sheet that was closed may still be among the window's children, so only a visible one
    // counts.
    SnoozeSheet* shownSheet() {
        for (SnoozeSheet* sheet : window.findChildren<SnoozeSheet*>())
            if (sheet->isVisible()) return sheet;
        return nullptr;
    }

    // The same zone goes to the clock, the store and the list. The times given to wall() are thus
    // the times the tiles show, whatever zone the machine is in.
    const LocalZone zone = LocalZone::utc();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(wall(kHomeNow), LocalZone::utc());
    zivo::testing::InMemoryReminders reminders{clock, LocalZone::utc()};
    zivo::testing::ManualFrameTickerProvider tickers;
    buddy_stage::ActiveBuddy buddy;
    voice::testing::SilentDictation dictation;
    // Picking index 0 each time makes the cheer predictable, so tests can compare the complete
    // message.
    BuddyLines lines{[](std::size_t) { return std::size_t{0}; }};
    AppNav nav;
    // Comes after all that the list borrows. Destruction runs in reverse, so the widgets go first
    // and never outlive the store, clock, lines or nav they refer to.
    QWidget window;
    HomeScreen* screen = nullptr;
    ScreenNavigator* navigator = nullptr;
    QStringList messages;
};

TEST_F(HomeScreenTest, SectionsFollowTheStoreAndTilesAreUpdatedInPlace) {
    open({reminder("late", "Water the plants", "2026-01-09T09:00"), reminder("soon", "Call mum", "2026-01-10T09:00"),
          reminder("old", "Pay rent", "2026-01-02T09:00").copyWith({.completedAt = wall("2026-01-08T10:00")})});
    EXPECT_EQ(text("greeting"), u"Hi there!");
    // "late" was due at 9:00 and it is 16:00, so this one reminder counts both as today's and as
    // overdue.
    EXPECT_EQ(text("status"), u"1 thing today, 1 overdue");
    EXPECT_EQ(text("count-today"), u"1");
    ASSERT_NE(tile("late"), nullptr);
    EXPECT_EQ(tile("late")->shownTexts(), (QStringList{u"Water the plants"_qs, u"Today at 9:00 AM"_qs, u"Overdue"_qs}));
    EXPECT_EQ(tile("late")->ring(), RingColour::coral);
    EXPECT_EQ(tile("old")->shownTexts().at(1), u"Done yesterday");
    // Today, then Upcoming, then Done, top to bottom.
    EXPECT_LT(tile("late")->y(), tile("soon")->y());
    EXPECT_LT(tile("soon")->y(), tile("old")->y());

    ReminderTile* kept = tile("soon");
    // A rebuilt tile would lose the keyboard focus, so the focus check below catches what a user
    // would notice, besides comparing pointers.
    kept->check().setFocus();
    testing::runTask(reminders.store().reminders().upsert(stored("late")->copyWith({.title = u"Water the roses"_qs})));
    testing::runTask(reminders.store().reminders().upsert(reminder("new", "Bins out", "2026-01-09T19:00")));
    EXPECT_EQ(tile("soon"), kept);
    EXPECT_TRUE(kept->check().hasFocus());
    EXPECT_EQ(tile("late")->shownTexts().first(), u"Water the roses");
    // "new" is due at 19:00, still ahead: it adds to today's figure and leaves the overdue one at
    // 1.
    EXPECT_EQ(text("status"), u"2 things today, 1 overdue");

    BuddySettings::Fields named;
    // The blanks around the name must not reach the greeting.
    named.userName = u" Ann "_qs;
    reminders.store().settings().publish(BuddySettings(named));
    EXPECT_EQ(text("greeting"), u"Hi Ann!");
}

// The sentences now visible, in the order of the widget tree. Hidden labels are passed over, so an
// empty list means that no change is reported as unsaved.
QStringList shownSentences(QWidget& window) {
    QStringList shown;
    for (QLabel* label : window.findChildren<QLabel*>(u"unsaved-change"_qs))
        if (label->isVisible()) shown.append(label->text());
    return shown;
}

TEST_F(HomeScreenTest, ChangesTheDiskDidNotTakeStandApartEachSaidUntilTheyAreSaved) {
    open({reminder("late", "Water the plants", "2026-01-09T09:00"), reminder("rent", "Pay rent", "2026-01-09T10:00"),
          reminder("mum", "Call mum", "2026-01-10T09:00")});
    reminders.failWrites(documents::SaveFailure{ENOSPC, u"/home/ann/.local/share/Zivo"_qs, u"cannot write"_qs, {}});
    // A write that fails throws to its caller, but the change stays in the store and is shown as
    // unsaved. Hence the tile for "new" below, although save() threw.
    EXPECT_ANY_THROW(testing::runTask(reminders.scheduler().save(reminder("new", "Bins out", "2026-01-09T19:00"))));
    EXPECT_ANY_THROW(testing::runTask(
        reminders.store().reminders().upsert(stored("rent")->copyWith({.completedAt = wall(kHomeNow)}))));
    EXPECT_ANY_THROW(testing::runTask(reminders.store().reminders().remove(u"mum"_qs)));
    settle();
    ASSERT_NE(tile("new"), nullptr);
    EXPECT_EQ(text("unsaved-cause"), u"Your disk is full.");
    // One added, one marked done, one deleted: each kind of change counts once and has its own
    // sentence.
    EXPECT_EQ(text("count-unsaved"), u"3");
    EXPECT_EQ(shownSentences(window),
              (QStringList{u"\"Bins out\" isn’t saved yet."_qs, u"\"Pay rent\" isn’t marked done yet."_qs,
                           u"\"Call mum\" isn’t deleted yet."_qs}));
    // The summary counts every reminder and the changes not on disk.
    EXPECT_EQ(text("status"), u"2 things today, 1 overdue · 3 changes not saved yet");
    // Only "late" stands under Today. "new" is due today as well but is listed with the unsaved
    // ones, so this is 1 where the summary says 2.
    EXPECT_EQ(text("count-today"), u"1");
    // Above the saved ones.
    EXPECT_LT(tile("new")->y(), tile("late")->y());

    // The next change that reaches the disk saves them too.
    reminders.failWrites(std::nullopt);
    testing::runTask(reminders.store().reminders().upsert(stored("late")->copyWith({.title = u"Water the roses"_qs})));
    settle();
    EXPECT_FALSE(window.findChild<QLabel*>(u"unsaved-cause"_qs)->isVisible());
    EXPECT_TRUE(shownSentences(window).isEmpty());
    EXPECT_EQ(text("status"), u"2 things today, 1 overdue");
    // Saved now, "new" takes its place by time: 19:00 comes after the 9:00 of "late", the reverse
    // of the order above.
    EXPECT_LT(tile("late")->y(), tile("new")->y());
}

TEST_F(HomeScreenTest, AFileThatCannotBeReadIsNamedAndNothingIsSaidToBePlanned) {
    open({});
    // The fourth value, left empty in the other test's failure, names a file that could not be
    // read. With it the status speaks of reading that file, and EISDIR becomes "it is a folder".
    reminders.failWrites(documents::SaveFailure{EISDIR, u"/d"_qs, u"cannot read"_qs, u"/d/zivo_data.json"_qs});
    EXPECT_ANY_THROW(testing::runTask(reminders.scheduler().save(reminder("new", "Bins out", "2026-01-09T19:00"))));
    settle();
    EXPECT_EQ(text("status"),
              u"Zivo can’t read your reminders file /d/zivo_data.json: it is a folder. · 1 change not saved yet");
    // When the file cannot be read, nobody knows whether anything is planned, so the list must not
    // claim to be empty. The cause already stands in the status and is not repeated in its own
    // label.
    EXPECT_FALSE(window.findChild<QWidget*>(u"empty-state"_qs)->isVisible());
    EXPECT_FALSE(window.findChild<QLabel*>(u"unsaved-cause"_qs)->isVisible());
    EXPECT_EQ(shownSentences(window), QStringList{u"\"Bins out\" isn’t saved yet."_qs});
}

TEST_F(HomeScreenTest, CompletingADailyReminderMovesItOnAndUndoPutsTodayBack) {
    open({reminder("pills", "Pills", "2026-01-09T08:00", Repeat::daily())});
    tile("pills")->check().click();
    settle();
    EXPECT_EQ(messages, QStringList{u"Done! See you tomorrow."_qs});
    ASSERT_TRUE(stored("pills"));
    // A repeating reminder is not marked completed; its due time moves on by one step, here from
    // the 9th to the 10th at 8:00. That is why its tile stays among the open ones.
    EXPECT_FALSE(stored("pills")->isCompleted());
    EXPECT_EQ(stored("pills")->due(), wall("2026-01-10T08:00"));
    ASSERT_NE(tile("pills"), nullptr);
    EXPECT_EQ(tile("pills")->shownTexts().at(1), u"Tomorrow at 8:00 AM · Every day");

    undo();
    EXPECT_EQ(stored("pills")->due(), wall("2026-01-09T08:00"));
    // Back at 8:00 today it is behind the 16:00 clock again, and so overdue once more.
    EXPECT_EQ(text("status"), u"1 thing today, 1 overdue");
}

TEST_F(HomeScreenTest, CompletingAOneOffReminderCheersAndATickReopensItSilently) {
    open({reminder("plants", "Water the plants", "2026-01-09T18:00")});
    tile("plants")->check().click();
    settle();
    EXPECT_EQ(messages, QStringList{u"Woohoo! Nailed it! \"Water the plants\" is done."_qs});
    ASSERT_TRUE(stored("plants")->isCompleted());
    // A done reminder still has a tile but no longer counts as planned.
    EXPECT_EQ(text("status"), u"Nothing planned. Lucky you!");
    EXPECT_TRUE(tile("plants")->check().done());
    EXPECT_EQ(tile("plants")->check().accessibleName(), u"Mark not done");

    tile("plants")->check().click();
    settle();
    EXPECT_FALSE(stored("plants")->isCompleted());
    // Still the one cheer from before: reopening says nothing.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(HomeScreenTest, DeleteFromTheHoverButtonAndUndoBringsBackTheSameId) {
    open({reminder("r1", "Call mum", "2026-01-10T09:00")});
    ReminderTile* t = tile("r1");
    EXPECT_EQ(t->findChild<QToolButton*>(QStringLiteral("delete")), nullptr);  // made on the first hover
    // Sent by hand, because no real pointer moves here; the tile makes its two buttons in answer
    // to it.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(t, &enter);
    auto* remove = t->findChild<QToolButton*>(QStringLiteral("delete"));
    auto* snooze = t->findChild<QToolButton*>(QStringLiteral("snooze"));
    ASSERT_TRUE(remove && snooze);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(snooze->menu()->actions().size(), 3);
    remove->click();
    settle();
    EXPECT_FALSE(stored("r1"));
    EXPECT_EQ(messages, QStringList{u"Deleted \"Call mum\"."_qs});
    EXPECT_EQ(text("status"), u"Nothing planned. Lucky you!");
    ASSERT_NE(window.findChild<QWidget*>(QStringLiteral("empty-state")), nullptr);
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("empty-state"))->isVisible());

    undo();
    ASSERT_TRUE(stored("r1"));
    EXPECT_EQ(stored("r1")->title(), u"Call mum");
    // Asked for anew, since the tile in t went with the deleted reminder and must not be used any
    // more.
    EXPECT_NE(tile("r1"), nullptr);
}

TEST_F(HomeScreenTest, TheRightClickMenuOffersWhatFitsTheReminder) {
    open({reminder("open", "Call mum", "2026-01-10T09:00"),
          reminder("done", "Pay rent", "2026-01-02T09:00").copyWith({.completedAt = wall("2026-01-08T10:00")})});
    const auto entries = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) out.append(a->text());
        return out;
    };
    // Held in a QPointer because the menu deletes itself after closing; the pointer then turns
    // null instead of dangling.
    QPointer<QMenu> menu = tile("open")->openContextMenu(QPoint(100, 100));
    EXPECT_EQ(entries(menu), (QStringList{u"Mark done"_qs, u"Snooze 5 min"_qs, u"Snooze 10 min"_qs, u"Snooze 30 min"_qs,
                                          u"Snooze…"_qs, u"Edit"_qs, u"Delete"_qs}));
    for (QAction* a : menu->actions()) EXPECT_GE(menu->actionGeometry(a).height(), 48) << a->text().toStdString();
    // The third entry, "Snooze 10 min": from 16:00 it leads to 16:10, checked below.
    menu->actions().at(2)->trigger();
    menu->close();
    settle();
    EXPECT_EQ(stored("open")->snoozedUntil(), wall("2026-01-09T16:10"));
    EXPECT_EQ(messages, QStringList{u"Snoozed for 10 minutes."_qs});
    // The reminder is due tomorrow at 9:00, yet the tile tells the snooze time, as that is when it
    // will come up next.
    EXPECT_EQ(tile("open")->shownTexts(), (QStringList{u"Call mum"_qs, u"Today at 4:10 PM"_qs, u"Snoozed"_qs}));

    menu = tile("done")->openContextMenu(QPoint(100, 100));
    // Snoozing makes no sense for a reminder that is done, so those entries are left out.
    EXPECT_EQ(entries(menu), (QStringList{u"Mark not done"_qs, u"Edit"_qs, u"Delete"_qs}));
    menu->close();
}

TEST_F(HomeScreenTest, AMenuOpenWhileTheStoreChangesActsOnTheReminderAsItIsNow) {
    open({reminder("a", "Call mum", "2026-01-10T09:00"), reminder("b", "Bins out", "2026-01-10T19:00")});
    // Elsewhere (the buddy's pop-up, the assistant) b is deleted, then a moved.
    QPointer<QMenu> menuB = tile("b")->openContextMenu(QPoint(100, 200));
    testing::runTask(reminders.scheduler().remove(u"b"_qs));
    settle();
    // Both outcomes are fine: the tile hides its menu at once, while the deletion may still be
    // waiting for the event loop.
    EXPECT_TRUE(menuB.isNull() || !menuB->isVisible());  // went with its tile
    QPointer<QMenu> menuA = tile("a")->openContextMenu(QPoint(100, 100));
    // Changes the due day while the menu is open. The tile is updated in place, so unlike the menu
    // of "b" this one lives on.
    testing::runTask(reminders.store().reminders().upsert(stored("a")->copyWith({.due = wall("2026-01-11T09:00")})));
    settle();
    ASSERT_FALSE(menuA.isNull());
    menuA->actions().last()->trigger();  // Delete
    menuA->close();
    settle();
    EXPECT_FALSE(stored("a"));
    EXPECT_EQ(messages, QStringList{u"Deleted \"Call mum\"."_qs});
    undo();
    // The 11th, not the 10th the menu was opened on: the delete took the reminder as it stood at
    // that moment, and Undo returns that state.
    EXPECT_EQ(stored("a")->due(), wall("2026-01-11T09:00"));
}

TEST_F(HomeScreenTest, ClearRemovesEveryDoneReminderWithoutUndoAndDoneCanBeHidden) {
    open({reminder("open", "Call mum", "2026-01-10T09:00"),
          reminder("d1", "Pay rent", "2026-01-02T09:00").copyWith({.completedAt = wall("2026-01-08T10:00")}),
          reminder("d2", "Bins", "2026-01-03T09:00").copyWith({.completedAt = wall("2026-01-09T10:00")})});
    auto* toggle = window.findChild<QToolButton*>(QStringLiteral("toggle-done"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->toolTip(), u"Hide done");
    toggle->click();
    EXPECT_EQ(tile("d1"), nullptr);
    EXPECT_EQ(toggle->toolTip(), u"Show done");
    // Only the tiles go. The section itself has to stay, or there would be no button left to show
    // them again.
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("section-done"))->isVisible());
    toggle->click();
    EXPECT_NE(tile("d1"), nullptr);

    window.findChild<QAbstractButton*>(QStringLiteral("clear-done"))->click();
    settle();
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_EQ(reminders.list().first().id(), u"open");
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("section-done"))->isVisible());
    // Undo is offered in a message, so no message means that clearing cannot be taken back from
    // here.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeScreenTest, AssistiveTechnologyActions) {
    open({reminder("r1", "Call mum", "2026-01-10T09:00")});
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(tile("r1"));
    ASSERT_TRUE(a11y && a11y->actionInterface());
    QAccessibleActionInterface* actions = a11y->actionInterface();
    EXPECT_EQ(actions->actionNames(), (QStringList{u"Mark done"_qs, u"Snooze 10 minutes"_qs, u"Delete"_qs}));
    // The accessible name joins the title and the time, as a screen reader gets nothing from texts
    // the tile paints itself.
    EXPECT_EQ(a11y->text(QAccessible::Name), u"Call mum, Tomorrow at 9:00 AM");
    actions->doAction(QStringLiteral("Snooze 10 minutes"));
    settle();
    EXPECT_EQ(stored("r1")->snoozedUntil(), wall("2026-01-09T16:10"));
    actions->doAction(QStringLiteral("Mark done"));
    settle();
    EXPECT_TRUE(stored("r1")->isCompleted());
    // Queried again instead of reusing the interface above, since marking it done may have given
    // the reminder another tile.
    a11y = QAccessible::queryAccessibleInterface(tile("r1"));
    EXPECT_EQ(a11y->actionInterface()->actionNames(), (QStringList{u"Mark not done"_qs, u"Delete"_qs}));
    a11y->actionInterface()->doAction(QStringLiteral("Delete"));
    settle();
    EXPECT_FALSE(stored("r1"));
}

TEST_F(HomeScreenTest, EditRequestsOpenTheEditorOnceAndDropUnknownIds) {
    open({reminder("r1", "Call mum", "2026-01-10T09:00")});
    nav.edit(u"gone"_qs);
    testing::drainEvents();
    // The request is used up even though no such reminder exists; left in place, it could open an
    // editor at some later change.
    EXPECT_FALSE(nav.editId());
    EXPECT_EQ(navigator->count(), 1);

    nav.edit(u"r1"_qs);
    testing::drainEvents();
    EXPECT_FALSE(nav.editId());
    ASSERT_EQ(navigator->count(), 2);
    // The page pushed is a wrapper with a back button, so the editor has to be searched for inside
    // it.
    auto* editor = navigator->currentWidget()->findChild<AddReminderScreen*>();
    ASSERT_TRUE(editor && editor->editing());
    navigator->currentWidget()->findChild<QAbstractButton*>(QStringLiteral("editor-back"))->click();
    testing::drainEvents();
    EXPECT_EQ(navigator->count(), 1);

    // A click on the tile opens it too.
    mouse(tile("r1"), QEvent::MouseButtonPress, QPoint(tile("r1")->width() / 2, 20));
    // Pressed and released at the same point, which makes it a tap and not a swipe.
    mouse(tile("r1"), QEvent::MouseButtonRelease, QPoint(tile("r1")->width() / 2, 20));
    EXPECT_EQ(navigator->count(), 2);
}

TEST_F(HomeScreenTest, TouchSwipesAndLongPress) {
    open({reminder("open", "Call mum", "2026-01-10T09:00"),
          reminder("done", "Pay rent", "2026-01-02T09:00").copyWith({.completedAt = wall("2026-01-08T10:00")})},
         ScreenPlatform::touch);
    // No hover buttons on a touch screen.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(tile("open"), &enter);
    EXPECT_EQ(tile("open")->findChild<QToolButton*>(QStringLiteral("delete")), nullptr);

    // Swiping a done tile from the end deletes it, with Undo.
    ReminderTile* done = tile("done");
    // Press at 400, then two moves and a release at 150: a drag of 250 pixels to the left, which
    // comes from the end edge.
    mouse(done, QEvent::MouseButtonPress, QPoint(400, 30));
    mouse(done, QEvent::MouseMove, QPoint(300, 30));
    mouse(done, QEvent::MouseMove, QPoint(150, 30));
    mouse(done, QEvent::MouseButtonRelease, QPoint(150, 30));
    settle();
    EXPECT_FALSE(stored("done"));
    EXPECT_EQ(messages, QStringList{u"Deleted \"Pay rent\"."_qs});

    // The same swipe on an open tile offers the snooze sheet; its "Delete
    // reminder" deletes.
    tile("open")->swipe(ReminderTile::Edge::end);
    SnoozeSheet* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QAbstractButton*>(QStringLiteral("delete-reminder"))->click();
    settle();
    EXPECT_FALSE(stored("open"));
    EXPECT_EQ(messages.last(), u"Deleted \"Call mum\".");
    undo();

    // A long press opens the sheet as well; a pick snoozes.
    ReminderTile* open = tile("open");
    ASSERT_NE(open, nullptr);
    mouse(open, QEvent::MouseButtonPress, QPoint(200, 30));
    // Holds the press long enough for the tile's long-press timer to fire. The release comes only
    // afterwards, and must then not count as a tap.
    testing::pumpFor(std::chrono::milliseconds(600));
    mouse(open, QEvent::MouseButtonRelease, QPoint(200, 30));
    sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QAbstractButton*>(QStringLiteral("snooze-30"))->click();
    settle();
    // Half an hour after the clock's 16:00, the length of the button pressed.
    EXPECT_EQ(stored("open")->snoozedUntil(), wall("2026-01-09T16:30"));
    EXPECT_EQ(navigator->count(), 1);  // the press was no tap

    // Swiping from the start completes.
    tile("open")->swipe(ReminderTile::Edge::start);
    settle();
    EXPECT_TRUE(stored("open")->isCompleted());
}

TEST_F(HomeScreenTest, OddRemindersAreShownWithoutHarm) {
    const QString longTitle = QString(3000, QLatin1Char('w'));
    open({reminder("empty", "", "2026-01-09T18:00"),
          Reminder{u"long"_qs, longTitle, {}, wall("2026-01-09T18:00"), Repeat::none(), wall("2026-01-01T00:00")},
          reminder("far", "Far off", "9999-12-31T23:59", Repeat::yearly()),
          reminder("snoozed", "No due", "2026-01-09T16:00").copyWith({.snoozedUntil = wall("2026-01-09T17:00")})});
    EXPECT_EQ(tile("far")->shownTexts().at(1), u"Fri 31 Dec 9999 at 11:59 PM · Every year");
    // Two lines at most, whatever the title.
    EXPECT_LT(tile("long")->height(), tile("empty")->height() * 2);
    // Rendering the window makes the tiles paint, so the empty and the 3000-letter title pass
    // through the drawing code too.
    EXPECT_FALSE(window.grab().isNull());
    tile("empty")->check().click();
    settle();
    EXPECT_EQ(messages.last(), u"Woohoo! Nailed it! \"\" is done.");
    // One more year would lie beyond 9999. The test does not say what the due time becomes, only
    // that the reminder is still in the store.
    tile("far")->check().click();
    settle();
    ASSERT_TRUE(stored("far"));
}

// On a list too short for the greeting and a reminder, the greeting and the
// status share one line without the buddy, and the first reminder shows; a
// tall list has them as before.
TEST_F(HomeScreenTest, AShortListHasAOneLineGreetingAndItsFirstReminderInSight) {
    testing::runTask(reminders.seed(
        {reminder("a", "Call mum", "2026-03-05T09:00"), reminder("b", "Water the plants", "2026-03-05T18:30")}));
    auto* room = new RemindersRoom(services(ScreenPlatform::pointer));
    window.layout()->addWidget(room);
    window.show();
    testing::drainEvents();
    HomeScreen& list = room->list();
    auto* greeting = window.findChild<QLabel*>(QStringLiteral("greeting"));
    auto* status = window.findChild<QLabel*>(QStringLiteral("status"));
    // The buddy's parts are not looked up by name: any visible widget in the header other than the
    // two labels counts as the buddy.
    const auto buddyShown = [&] {
        for (QWidget* part : window.findChild<QWidget*>(QStringLiteral("list-header"))->findChildren<QWidget*>())
            if (part != greeting && part != status && part->isVisible()) return true;
        return false;
    };
    const auto firstTileTop = [&] {
        // Measured in the scroll area's viewport, so 0 is the top of what can be seen, wherever
        // the list is scrolled.
        return list.tile(QStringLiteral("a"))->mapTo(list.scrollArea().viewport(), QPoint()).y();
    };
    ASSERT_TRUE(buddyShown());
    EXPECT_GT(status->y(), greeting->y());
    // Remembered to show at the end that growing back restores the size the short layout may have
    // changed.
    const int tallGreeting = greeting->font().pixelSize();

    window.resize(340, 170);
    testing::drainEvents();
    EXPECT_FALSE(buddyShown());
    // Equal vertical centres mean that both labels share a line; in the tall layouts before and
    // after, the status starts lower than the greeting.
    EXPECT_EQ(status->geometry().center().y(), greeting->geometry().center().y());
    // At least the first reminder's title.
    EXPECT_LT(firstTileTop() + list.tile(QStringLiteral("a"))->height() / 2, list.scrollArea().viewport()->height());

    window.resize(720, 900);
    testing::drainEvents();
    EXPECT_TRUE(buddyShown());
    EXPECT_GT(status->y(), greeting->y());
    EXPECT_EQ(greeting->font().pixelSize(), tallGreeting);
}

TEST_F(HomeScreenTest, TheRoomShowsTheListOrTheAddScreen) {
    // Nothing is planned, which is the case where a list on its own could offer a first-reminder
    // button.
    testing::runTask(reminders.seed({}));
    auto* room = new RemindersRoom(services(ScreenPlatform::pointer));
    window.layout()->addWidget(room);
    window.show();
    testing::drainEvents();
    auto* heading = room->findChild<QLabel*>(QStringLiteral("reminders-heading"));
    auto* switcher = room->findChild<QAbstractButton*>(QStringLiteral("room-switch"));
    EXPECT_TRUE(room->list().isVisible());
    EXPECT_EQ(switcher->text(), u"New reminder");
    // Inside the rooms the empty list has no button of its own.
    EXPECT_EQ(room->findChild<QWidget*>(QStringLiteral("add-first")), nullptr);
    // The click only changes AppNav's tab; page, heading and button text are right below because
    // the room follows that tab.
    switcher->click();
    EXPECT_EQ(nav.tab(), ZivoTab::add);
    EXPECT_TRUE(room->screen().isVisible());
    EXPECT_EQ(heading->text(), u"New reminder");
    EXPECT_EQ(switcher->text(), u"Back to list");
    // What is typed next goes into the new reminder.
    EXPECT_EQ(window.focusWidget(), room->findChild<QLineEdit*>(QStringLiteral("reminder-text")));
    switcher->click();
    EXPECT_EQ(nav.tab(), ZivoTab::home);
    EXPECT_TRUE(room->list().isVisible());
}

}  // namespace
}  // namespace zivo::reminders
