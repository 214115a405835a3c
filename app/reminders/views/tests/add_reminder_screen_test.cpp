/*
 * Drives an AddReminderScreen through its own widgets (sentence field, buttons, keys, pickers,
 * dictation) over reminders kept in memory and a clock that stands still. Tests open the screen in
 * the fixture's window, find controls by object name, and check the draft, the stored reminders,
 * the messages and AppNav's tab. Opened with a reminder the screen is an editor: it gets no AppNav
 * and reports its end through closeRequested. Saving and listening finish through the event loop,
 * so a test has to settle or drain events before it looks at the outcome.
 */
#include "app/reminders/views/add_reminder_screen.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "app/reminders/views/highlighted_input.h"
#include "app/ui/message_area.h"
#include "app/ui/picker_overlay.h"
#include "testing/app/wall_time.h"
#include "testing/qt/qt_test_support.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cerrno>

#include <functional>
#include <memory>

namespace zivo::reminders {
namespace {

// The field a time picker asks in, and a date picker's calendar.
QTimeEdit* timeEditOf(ui::PickerOverlay* dialog) {
    // Null when the overlay holds another kind of widget; callers use the result unchecked, so
    // this is for overlays opened with "pick-time".
    return qobject_cast<QTimeEdit*>(dialog->picker());
}

QCalendarWidget* calendarOf(ui::PickerOverlay* dialog) {
    return qobject_cast<QCalendarWidget*>(dialog->picker());
}

// Friday 9 January 2026, four in the afternoon.
constexpr const char* kNow = "2026-01-09T16:00:00.000";

// Dictation that answers what the test set, once per run.
class ScriptedDictation final : public voice::Dictation {
public:
    // What the next listen() returns. Left empty, the run counts as one that heard nothing; a test
    // changes the answer between two presses of the mic by assigning it.
    std::optional<QString> words;
    // Handed out by lastError(). When a run brings no words, this decides whether the message
    // names a cause or only says that nothing was caught.
    std::optional<QString> error;
    int cancels = 0;

    QCoro::Task<std::optional<QString>> listen() override { co_return words; }
    Broadcast<QString>& partials() override { return partials_; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> cancel() override {
        ++cancels;
        co_return;
    }
    std::optional<QString> lastError() const override { return error; }

private:
    Broadcast<QString> partials_;
};

class AddReminderScreenTest : public ::testing::Test {
protected:
    AddReminderScreenTest() {
        testing::ensureQtApp();
        window.resize(720, 900);
        // Collects the texts in the order they are shown, so comparing the whole list also proves
        // that a message came once and that no other came with it.
        QObject::connect(&ui::MessageArea::of(&window), &ui::MessageArea::shown,
                         [this](const QString& text) { messages.append(text); });
    }

    // The twelve-hour mode is set here, which is why the expected texts read "8:00 AM" and not
    // "08:00".
    AddReminderScreen::Services services(bool withNav = true) {
        return {.scheduler = reminders.scheduler(),
                .settings = reminders.store().settings().listenable(),
                .dictation = dictation,
                .nav = withNav ? &nav : nullptr,
                .clock = *clock,
                .mascot = {.tickers = tickers, .buddy = buddy},
                .clockMode = [] { return ClockMode::twelveHour; }};
    }

    // Opens the add screen, or the editor when given a reminder. The screen becomes a child of
    // window, and an earlier one is not removed here: a test that opens several has to delete each
    // before the next.
    AddReminderScreen& open(std::optional<Reminder> editing = std::nullopt) {
        // The order in which these arguments are evaluated does not matter: a moved-from optional
        // still holds a value, so !editing reads the same before and after the move.
        screen = new AddReminderScreen(services(!editing), std::move(editing), &window);
        screen->resize(window.size());
        screen->show();  // a later one too, made after the window showed
        window.show();
        testing::drainEvents();
        return *screen;
    }

    // Finds a widget that is on show. Hidden steps and closed dialogs can still be in the tree
    // under the same name, so they are passed over; null means "not visible", which tests also use
    // to check that a control is absent.
    template <class T = QAbstractButton>
    T* named(const QString& name) {
        for (T* widget : window.findChildren<T*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    // Fills the sentence field and submits it as Enter would, since setText() alone only changes
    // the text. The ASSERT leaves just this helper: without the field the test is marked failed,
    // but its body runs on.
    void type(const QString& text) {
        QLineEdit* field = named<QLineEdit>(QStringLiteral("reminder-text"));
        ASSERT_NE(field, nullptr);
        field->setText(text);
        Q_EMIT field->returnPressed();
        testing::drainEvents();
    }

    // Needs the summary on show; named() gives null otherwise and this would dereference it.
    QString summary() { return named<QLabel>(QStringLiteral("summary"))->text(); }
    // Waits for a running save to end. Where no save was started the condition holds from the
    // outset, so it also fits checks that nothing was saved.
    void settle() {
        testing::waitUntil([this] { return !screen->saving(); });
    }

    // Shared by the store and, through services(), the screen, so both agree on what "today" and
    // "tomorrow" mean.
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(wall(kNow));
    zivo::testing::InMemoryReminders reminders{clock};
    zivo::testing::ManualFrameTickerProvider tickers;
    buddy_stage::ActiveBuddy buddy;
    ScriptedDictation dictation;
    AppNav nav;
    // Declared after everything the screen borrows. Members are destroyed in reverse order, so the
    // window takes the screen down while nav, dictation, buddy, tickers and reminders still exist.
    QWidget window;
    AddReminderScreen* screen = nullptr;
    QStringList messages;
};

TEST_F(AddReminderScreenTest, ATypedSentenceIsSavedOnceAndTheScreenStartsOver) {
    nav.go(ZivoTab::add);
    open();
    type(QStringLiteral("Take my pills every day at 8am"));
    ASSERT_TRUE(screen->draft());
    // Now is 16:00, so 8 in the morning has passed for today and the first time is the 10th at
    // 8:00, the due time checked below.
    EXPECT_EQ(summary(), QStringLiteral("I'll remind you tomorrow at 8:00 AM, every day."));

    QAbstractButton* save = named(QStringLiteral("save-reminder"));
    ASSERT_TRUE(save && save->isEnabled());
    save->click();
    save->click();  // while the first save runs
    settle();

    // One reminder here and one message below show that the second click did nothing.
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_EQ(reminders.list().first().title(), QStringLiteral("Take my pills"));
    EXPECT_EQ(reminders.list().first().due(), wall("2026-01-10T08:00:00.000"));
    EXPECT_EQ(reminders.list().first().repeat(), Repeat::daily());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Saved! I'll remind you tomorrow at 8:00 AM.")});
    EXPECT_FALSE(screen->draft());
    EXPECT_EQ(nav.tab(), ZivoTab::home);
}

TEST_F(AddReminderScreenTest, AReminderTheDiskDidNotTakeIsLeftToTheListOnceWithItsCause) {
    nav.go(ZivoTab::add);
    open();
    // EROFS is the error of a read-only file system. The message expected below is built from the
    // failure and its folder; the raw "cannot" does not appear in it.
    reminders.failWrites(documents::SaveFailure{EROFS, QStringLiteral("/media/ro/Zivo"), QStringLiteral("cannot"), {}});
    type(QStringLiteral("Take my pills at 8am"));
    named(QStringLiteral("save-reminder"))->click();
    settle();

    // Kept as one unsaved draft; the screen starts over, so another try
    // cannot add a second.
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_TRUE(reminders.store().saveState().value().isUnsaved(reminders.list().first().id()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Zivo can’t write to /media/ro/Zivo.")});
    EXPECT_FALSE(screen->draft());
    EXPECT_EQ(nav.tab(), ZivoTab::home);
}

TEST_F(AddReminderScreenTest, ABlankSentenceDoesNothing) {
    open();
    type(QStringLiteral(" \t  "));
    EXPECT_FALSE(screen->draft());
    EXPECT_NE(named(QStringLiteral("mic")), nullptr);
}

TEST_F(AddReminderScreenTest, MarkupAndVeryLongSentencesStayPlainText) {
    open();
    // Tags and an entity that a rich-text widget would interpret. Getting the same characters
    // back, "&amp;" included, shows that they are treated as plain text.
    const QString markup = QStringLiteral("<b>Call</b> &amp; <img src=x> mum at 6pm");
    type(markup);
    ASSERT_TRUE(screen->draft());
    auto* input = window.findChild<HighlightedInput*>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->plainText(), markup);

    // type() needs the sentence field on show again before a second sentence can go in.
    named(QStringLiteral("start-over"))->click();
    testing::drainEvents();
    const QString longWord = QString(5000, QLatin1Char('x'));
    type(longWord);
    ASSERT_TRUE(screen->draft());
    // Looked up afresh among the visible inputs, so that one left over from the first draft is not
    // measured by mistake.
    input = named<HighlightedInput>(QStringLiteral("highlighted-input"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->plainText(), longWord);
    // It wraps inside the column rather than widening the screen.
    EXPECT_LE(input->width(), 640);
}

TEST_F(AddReminderScreenTest, TheEditorOfAPassedReminderRefusesToSave) {
    // Due on the 8th at 9:00, more than a day before the clock's now, and given no repeat that
    // could carry it to a later time.
    const Reminder yesterday = Reminder::create(QStringLiteral("Water the plants"), wall("2026-01-08T09:00:00.000"),
                                                wall("2026-01-01T09:00:00.000"));
    open(yesterday);
    EXPECT_EQ(summary(), QStringLiteral("That time has already passed. Pick a later one!"));
    EXPECT_FALSE(named(QStringLiteral("save-reminder"))->isEnabled());
    EXPECT_EQ(named(QStringLiteral("start-over")), nullptr);
}

TEST_F(AddReminderScreenTest, TheEditorSavesChangesInPlace) {
    const Reminder reminder = Reminder::create(QStringLiteral("Stretch"), wall("2026-01-12T18:00:00.000"),
                                               wall("2026-01-01T09:00:00.000"), Repeat::weekly());
    bool closed = false;
    open(reminder);
    QObject::connect(screen, &AddReminderScreen::closeRequested, [&] { closed = true; });
    named<QLineEdit>(QStringLiteral("draft-title"))->setText(QStringLiteral("Stretch well"));
    named(QStringLiteral("save-reminder"))->click();
    settle();
    // The store began empty, so the save put the reminder in under the id it already had. A new id
    // or a second entry would mean that editing makes copies.
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_EQ(reminders.list().first().id(), reminder.id());
    EXPECT_EQ(reminders.list().first().title(), QStringLiteral("Stretch well"));
    EXPECT_TRUE(closed);
    // The 12th is the Monday after the clock's Friday, near enough to be told by its weekday.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Updated! Monday at 6:00 PM.")});
}

TEST_F(AddReminderScreenTest, TheKeyboardLandsInTheFieldAndEnterInTheTitleSaves) {
    nav.go(ZivoTab::add);
    open();
    // The screen shows with the sentence field to type into; understood, the
    // title has the keyboard.
    EXPECT_EQ(window.focusWidget(), named<QLineEdit>(QStringLiteral("reminder-text")));
    type(QStringLiteral("Call mum at 6pm"));
    QLineEdit* title = named<QLineEdit>(QStringLiteral("draft-title"));
    EXPECT_EQ(window.focusWidget(), title);

    // Enter in an empty title saves nothing; with a title it saves.
    title->clear();
    Q_EMIT title->returnPressed();
    settle();
    EXPECT_TRUE(reminders.list().isEmpty());
    title->setText(QStringLiteral("Call mum"));
    Q_EMIT title->returnPressed();
    settle();
    ASSERT_EQ(reminders.list().size(), 1);
    EXPECT_EQ(reminders.list().first().title(), QStringLiteral("Call mum"));
}

// In a window too short for the compose step the field that has the
// keyboard is scrolled into sight, below the buddy and the bubble.
TEST_F(AddReminderScreenTest, TheFocusedFieldIsScrolledIntoView) {
    window.resize(640, 300);
    nav.go(ZivoTab::add);
    open();
    window.activateWindow();
    // QApplication::focusWidget() knows only the focus of the active window, so activation has to
    // come first. The other tests ask window.focusWidget(), which works without it.
    ASSERT_TRUE(testing::waitUntil([this] { return window.isActiveWindow(); }));
    QLineEdit* field = named<QLineEdit>(QStringLiteral("reminder-text"));
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), field);
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("add-reminder-scroll"));
    ASSERT_NE(scroll, nullptr);
    const auto inView = [&] {
        // The field's rectangle in the viewport's coordinates, where the scroll offset is already
        // counted in. contains() demands the whole field, not just an edge of it.
        const QRect shown(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
        return scroll->viewport()->rect().contains(shown);
    };
    EXPECT_TRUE(testing::waitUntil(inView));
    // Without this the test would also pass in a window where the field had fitted from the start.
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "the field starts below the fold";
}

// Sends the press alone. QApplication offers a key the target ignores to its parents in turn,
// which is how an Escape in a text field can reach the screen around it.
void pressKey(QWidget* target, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// Escape goes back to the list, asking first only when something was typed
// or understood; "Keep writing" stays with the words.
TEST_F(AddReminderScreenTest, EscapeLeavesTheAddScreenAskingOnlyWhenSomethingWasTyped) {
    // Blanks count as nothing typed. "Call mum" is only put in the field, while "Call mum at 6pm"
    // is also submitted and becomes a draft; both are worth asking about.
    const struct {
        const char* typed;
        bool understood;
        bool asks;
    } cases[] = {{"", false, false}, {"   ", false, false}, {"Call mum", false, true}, {"Call mum at 6pm", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        nav.go(ZivoTab::add);
        // One screen serves all the cases, so whatever a case fails to clear away shows up in the
        // next.
        if (!screen) open();
        QLineEdit* field = named<QLineEdit>(QStringLiteral("reminder-text"));
        field->setText(QString::fromUtf8(c.typed));
        if (c.understood) type(QString::fromUtf8(c.typed));
        pressKey(window.focusWidget(), Qt::Key_Escape);
        testing::drainEvents();
        auto* question = named<ui::PickerOverlay>(QStringLiteral("discard-dialog"));
        EXPECT_EQ(question != nullptr, c.asks);
        if (!c.asks) {
            EXPECT_EQ(nav.tab(), ZivoTab::home);
            continue;
        }
        EXPECT_EQ(nav.tab(), ZivoTab::add);
        EXPECT_EQ(named(QStringLiteral("discard-cancel"))->text(), QStringLiteral("Keep writing"));
        pressKey(window.focusWidget(), Qt::Key_Escape);  // the question's own: it stays
        testing::drainEvents();
        EXPECT_EQ(nav.tab(), ZivoTab::add);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(screen->draft().has_value(), c.understood);

        // The Escape before answered the question with "stay", so this one reaches the screen
        // again and brings the question back.
        pressKey(window.focusWidget(), Qt::Key_Escape);
        testing::drainEvents();
        named(QStringLiteral("discard-ok"))->click();
        testing::drainEvents();
        EXPECT_EQ(nav.tab(), ZivoTab::home);
        // Reads through the pointer taken before the draft was made: the field is emptied and
        // kept, not replaced.
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_FALSE(screen->draft().has_value());
    }
}

// In the editor Escape leaves at once while the reminder is as it opened
// (a change undone included); after a change it asks, and "Discard" leaves
// the stored reminder as it was.
TEST_F(AddReminderScreenTest, EscapeLeavesTheEditorAskingOnlyWhenSomethingChanged) {
    const Reminder reminder =
        Reminder::create(QStringLiteral("Stretch"), wall("2026-01-12T18:00:00.000"), wall("2026-01-01T09:00:00.000"));
    // Stored first, so that the checks at the end of each round can tell an untouched reminder
    // from a saved edit.
    testing::runTask(reminders.seed({reminder}));
    const struct {
        const char* name;
        std::function<void()> edit;
        bool asks;
    } cases[] = {
        {"untouched", [] {}, false},
        {"title typed and typed back",
         [this] {
             named<QLineEdit>(QStringLiteral("draft-title"))->setText(QStringLiteral("Stretch well"));
             named<QLineEdit>(QStringLiteral("draft-title"))->setText(QStringLiteral("Stretch"));
         },
         false},
        {"title changed",
         [this] { named<QLineEdit>(QStringLiteral("draft-title"))->setText(QStringLiteral("Stretch well")); }, true},
        {"made an alarm", [this] { named(QStringLiteral("alarm"))->click(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool closed = false;
        open(reminder);
        QObject::connect(screen, &AddReminderScreen::closeRequested, [&] { closed = true; });
        c.edit();
        pressKey(window.focusWidget(), Qt::Key_Escape);
        testing::drainEvents();
        auto* question = named<ui::PickerOverlay>(QStringLiteral("discard-dialog"));
        ASSERT_EQ(question != nullptr, c.asks);
        if (c.asks) {
            EXPECT_FALSE(closed);
            // Staying keeps the edit, so the next Escape has to ask once more instead of closing.
            named(QStringLiteral("discard-cancel"))->click();
            testing::drainEvents();
            EXPECT_FALSE(closed);
            pressKey(window.focusWidget(), Qt::Key_Escape);
            testing::drainEvents();
            named(QStringLiteral("discard-ok"))->click();
            testing::drainEvents();
        }
        EXPECT_TRUE(closed);
        ASSERT_EQ(reminders.list().size(), 1);
        EXPECT_EQ(reminders.list().first().title(), QStringLiteral("Stretch"));
        EXPECT_FALSE(reminders.list().first().isAlarm());
        // named() searches the whole window, so this editor must be gone before the next one opens
        // with controls of the same names. Deleting it also drops the connection whose lambda
        // refers to this round's closed, before that variable goes out of scope.
        delete screen;
        screen = nullptr;
    }
}

TEST_F(AddReminderScreenTest, TheEditorOpensWithItsTitleToType) {
    const Reminder reminder =
        Reminder::create(QStringLiteral("Stretch"), wall("2026-01-12T18:00:00.000"), wall("2026-01-01T09:00:00.000"));
    open(reminder);
    EXPECT_EQ(window.focusWidget(), named<QLineEdit>(QStringLiteral("draft-title")));
}

TEST_F(AddReminderScreenTest, ACancelledPickerChangesNothingAndOkPicks) {
    open();
    type(QStringLiteral("Call the care home at 3pm"));
    const QString before = summary();
    named(QStringLiteral("pick-time"))->click();
    auto* dialog = window.findChild<ui::PickerOverlay*>();
    ASSERT_NE(dialog, nullptr);
    // Set before cancelling, so that there is a choice to throw away; 17:30 would show in the
    // summary if it were kept.
    timeEditOf(dialog)->setTime(QTime(17, 30));
    dialog->answer(false);
    testing::drainEvents();
    EXPECT_EQ(summary(), before);

    named(QStringLiteral("pick-time"))->click();
    // Searched by name and visibility this time, as the cancelled overlay may still be a child of
    // window.
    dialog = named<ui::PickerOverlay>(QStringLiteral("picker-dialog"));
    ASSERT_NE(dialog, nullptr);
    timeEditOf(dialog)->setTime(QTime(17, 30));
    dialog->answer(true);
    testing::drainEvents();
    EXPECT_EQ(summary(), QStringLiteral("I'll remind you today at 5:30 PM."));
}

TEST_F(AddReminderScreenTest, TheDatePickerOpensInsideItsRange) {
    const Reminder farOff = Reminder::create(QStringLiteral("Renew the passport"), wall("2045-05-01T09:00:00.000"),
                                             wall("2026-01-01T09:00:00.000"));
    open(farOff);
    named(QStringLiteral("pick-date"))->click();
    auto* dialog = named<ui::PickerOverlay>(QStringLiteral("picker-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(calendarOf(dialog)->minimumDate(), QDate(2025, 1, 1));
    EXPECT_EQ(calendarOf(dialog)->maximumDate(), QDate(2036, 1, 1));
    // The due day in 2045 lies past the calendar's last day, so the picker opens on that last day,
    // 1 January 2036.
    EXPECT_EQ(calendarOf(dialog)->selectedDate(), QDate(2036, 1, 1));
    dialog->answer(false);
}

TEST_F(AddReminderScreenTest, TheLastCustomDayStays) {
    open();
    type(QStringLiteral("Stretch at 7pm"));
    named(QStringLiteral("repeat-custom"))->click();
    testing::drainEvents();
    ASSERT_EQ(screen->draft()->repeat, Repeat::customDays({5}));  // the draft's Friday
    // Days count from Monday as 1. Friday is the only day chosen, and a click that would leave
    // none is ignored; once Monday is added the set is {1, 5}.
    named(QStringLiteral("day-5"))->click();
    testing::drainEvents();
    EXPECT_EQ(screen->draft()->repeat, Repeat::customDays({5}));
    named(QStringLiteral("day-1"))->click();
    testing::drainEvents();
    EXPECT_EQ(screen->draft()->repeat, Repeat::customDays({1, 5}));
}

TEST_F(AddReminderScreenTest, HandedOverWordsAreParsedOnce) {
    open();
    nav.add(QStringLiteral("Buy milk"));
    testing::drainEvents();
    ASSERT_TRUE(screen->draft());
    EXPECT_EQ(screen->draft()->title, QStringLiteral("Buy milk"));
    // Taking the words also clears them from AppNav. Had they stayed, the tab change below could
    // hand them over again and bring "Buy milk" back after the draft was dropped.
    EXPECT_FALSE(nav.text());
    named(QStringLiteral("start-over"))->click();
    nav.go(ZivoTab::home);
    testing::drainEvents();
    EXPECT_FALSE(screen->draft());
}

TEST_F(AddReminderScreenTest, DictationFailuresBecomeAShortMessage) {
    open();
    named(QStringLiteral("mic"))->click();
    testing::waitUntil([this] { return !screen->listening(); });
    dictation.error = QStringLiteral("microphone busy");
    named(QStringLiteral("mic"))->click();
    testing::waitUntil([this] { return !screen->listening(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("I didn't catch that. Try again, or type it!"),
                                     QStringLiteral("I couldn't listen (microphone busy). You can type it instead.")}));
    // The error from the run before is still set: words that were heard win over it.
    dictation.words = QStringLiteral("Bins out every Tuesday at 7pm");
    named(QStringLiteral("mic"))->click();
    testing::waitUntil([this] { return screen->draft().has_value(); });
    ASSERT_TRUE(screen->draft());
    EXPECT_EQ(screen->draft()->kind, DraftKind::date);
}

}  // namespace
}  // namespace zivo::reminders
