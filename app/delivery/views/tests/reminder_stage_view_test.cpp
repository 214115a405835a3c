/*
 * Exercises the reminder card in its pop-up and in-window forms, with the button row, words and
 * stage inputs it relies on. Some tests hand a card a delivery built by hand and change it in
 * place; others fire a reminder and let the controller make the delivery, or drive the whole
 * pop-up view through the bridge. A card built directly is told of changes through setDelivery.
 * Fades advance by manual ticker frames, queued work by settling, and ripples by waiting. Click
 * areas are read from the callback or from recorded host calls.
 */
#include "app/delivery/views/reminder_stage_view.h"
#include "app/delivery/testing/delivery_harness.h"
#include "app/delivery/views/ground_shadow.h"
#include "app/delivery/views/pill_button.h"
#include "app/delivery/views/popup_scene_rect.h"
#include "app/delivery/views/reminder_popup_view.h"
#include "app/delivery/views/scale_down_row.h"
#include "app/delivery/views/stage_card_inputs.h"
#include "app/delivery/views/stage_card_text.h"
#include "app/reminders/widgets/gradient_button.h"
#include "testing/qt/qt_test_support.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::delivery {
namespace {

using namespace std::chrono_literals;
using reminders::ReminderAction;
using reminders::ReminderEvent;
using testing::DeliveryHarness;
using zivo::testing::waitUntil;

// Lines without a host entry read as an empty name, so they are passed over instead of throwing.
std::vector<Json> hostCalls(const std::vector<Json>& lines, const char* method) {
    std::vector<Json> out;
    for (const Json& line : lines) {
        if (line.value("host", "") == method) out.push_back(line);
    }
    return out;
}

// No opacity effect counts as opaque, so a part that was not given a fade reads 1.
double stageOpacityOf(const QWidget* widget) {
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

class StageViewTest : public ::testing::Test {
protected:
    StageViewTest() {
        // The markup in this title gives the plain-text check something to catch.
        h.putReminder(h.reminder("r1", "Water <b>the</b> plants", *LocalDateTime::parse(u"2026-06-01T10:00")));
        h.putReminder(h.reminder("r2", "Call mum", *LocalDateTime::parse(u"2026-06-01T10:00")));
        h.start();
        h.take();
    }
    // Sets the shared appearance as well as returning the services. Each call therefore overwrites
    // an earlier setting, and the cards hold a pointer to that same object, so a change made later
    // reaches them too.
    ReminderStageView::Services services(ui::Brightness brightness = ui::Brightness::light) {
        appearance.set({.dark = brightness == ui::Brightness::dark});
        return {h.controller(), h.store(), tickers, h.store().clock(), &appearance, &h.buddy()};
    }
    void fired(const char* id, int level = 0) {
        h.emitEvent(ReminderEvent{QString::fromUtf8(id), ReminderAction::fired, level, false});
        h.pump();
    }
    // Pumping the harness can post new Qt events, so they are processed once more afterwards.
    void settle() {
        QCoreApplication::processEvents();
        h.pump();
        QCoreApplication::processEvents();
    }
    // Half a second of frames: every fade has arrived.
    void fades() {
        for (int i = 0; i < 32; ++i) tickers.frameAll(std::chrono::microseconds(16667));
        settle();
    }
    // This delivery is not the controller's current one: a test may change its fields freely and
    // pass it to setDelivery again, without events or the store.
    std::shared_ptr<Delivery> delivery(DeliveryPhase phase) {
        auto d = std::make_shared<Delivery>(h.reminder("r1", "Water the plants", DeliveryHarness::defaultNow()),
                                            std::nullopt, 0, QStringLiteral("Time!"));
        d->phase = phase;
        return d;
    }

    zivo::testing::ManualFrameTickerProvider tickers;
    DeliveryHarness h;
    platform::ManualAppearance appearance;
};

// What the card gave assistive technology to read out.
class RecordingAnnouncer final : public ui::Announcer {
public:
    void announce(QWidget&, const QString& text) override { said.push_back(text); }
    std::vector<QString> said;
};

// What counts is the line, not the update: "Time!" is read when the phase becomes waiting,
// repeating it or raising the nudge level adds nothing, and a new line is read again. The same
// object is changed in place, so comparing the delivery with itself could not reveal a new line.
TEST_F(StageViewTest, EachDeliveredLineIsReadOutOnce) {
    for (const bool popupForm : {true, false}) {
        SCOPED_TRACE(popupForm ? "pop-up" : "in-window");
        RecordingAnnouncer announcer;
        ReminderStageView::Services withAnnouncer = services();
        withAnnouncer.announcer = &announcer;
        auto d = delivery(DeliveryPhase::arriving);
        ReminderStageView card(withAnnouncer, d, popupForm);
        card.resize(400, 600);
        EXPECT_TRUE(announcer.said.empty()) << "nothing before he has shown the sign";
        d->phase = DeliveryPhase::waiting;
        card.setDelivery(d);
        card.setDelivery(d);  // the same line again
        d->nudgeLevel = 1;
        card.setDelivery(d);
        d->line = QStringLiteral("Still there?");
        card.setDelivery(d);
        EXPECT_EQ(announcer.said, (std::vector<QString>{"Time!", "Still there?"}));
    }
}

// The role and name are asked of Qt's accessibility interface, which is what a screen reader gets,
// not of the label's own text.
TEST_F(StageViewTest, TheInWindowTitleIsAHeadingThatReadsItsTitle) {
    ReminderStageView card(services(), delivery(DeliveryPhase::waiting), false);
    auto* title = card.findChild<QLabel*>(QStringLiteral("stage-title"));
    ASSERT_NE(title, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
    EXPECT_EQ(accessible->text(QAccessible::Name), "It's time!");
}

TEST_F(StageViewTest, TheCardsWordsFollowThePhaseAndTheCustomAlert) {
    Delivery reminder(h.reminder("x", "X", DeliveryHarness::defaultNow()), std::nullopt, 0, QString());
    EXPECT_EQ(StageCardText::title(reminder), "It's time!");
    EXPECT_EQ(StageCardText::laterLabel(reminder), "Snooze");
    reminder.nudgeLevel = 2;
    EXPECT_EQ(StageCardText::title(reminder), QStringLiteral("Reminder · nudge 2 of 3"));
    reminder.phase = DeliveryPhase::snoozed;
    // No snooze length has been set yet, and the title still has to read as a sentence.
    EXPECT_EQ(StageCardText::title(reminder), "Snoozed 0 minutes");
    reminder.snoozedFor = 90min;
    EXPECT_EQ(StageCardText::title(reminder), "Snoozed 1 hour 30 minutes");
    reminder.phase = DeliveryPhase::dismissed;
    EXPECT_EQ(StageCardText::title(reminder), "Dismissed");

    // This custom alert sets its own done label, while "Later" is the built-in word for custom
    // alerts; the finished and snoozed titles repeat those two.
    Delivery custom(h.reminder("x", "X", DeliveryHarness::defaultNow()),
                    h.custom(QStringLiteral("m1"), QStringLiteral("Mail"), QStringLiteral("x")), 0, QString());
    custom.custom->doneLabel = QStringLiteral("Read");
    EXPECT_EQ(StageCardText::doneLabel(custom), "Read");
    EXPECT_EQ(StageCardText::laterLabel(custom), "Later");
    custom.phase = DeliveryPhase::done;
    EXPECT_EQ(StageCardText::title(custom), "Read");
    custom.phase = DeliveryPhase::snoozed;
    EXPECT_EQ(StageCardText::title(custom), "Later");
}

TEST_F(StageViewTest, APopUpOutcomeIsReportedByPhaseInWholeMinutes) {
    Delivery d(h.reminder("x", "X", DeliveryHarness::defaultNow()), std::nullopt, 0, QString());
    d.phase = DeliveryPhase::snoozed;
    // The extra 30 seconds are cut off, not rounded up: 90.5 minutes are reported as 90.
    d.snoozedFor = 90min + 30s;
    EXPECT_EQ(PopupOutcome::of(d), (PopupOutcome{desktop::PopupAction::snooze, 90}));
    d.phase = DeliveryPhase::done;
    d.snoozedFor.reset();
    EXPECT_EQ(PopupOutcome::of(d), (PopupOutcome{desktop::PopupAction::done, std::nullopt}));
    d.phase = DeliveryPhase::waiting;
    // A card that closes while still waiting counts as dismissed, so the host gets an outcome for
    // it as well.
    EXPECT_EQ(PopupOutcome::of(d).action, desktop::PopupAction::dismiss);
}

// Follows a fired reminder through the bridge to the pop-up's page, then checks the two things the
// view reports: the buddy's scene and the click areas.
TEST_F(StageViewTest, ThePopUpShowsTheCardOfItsReminderWithPlainTextAndReportsItsRects) {
    ReminderPopupView view(services(), h.bridge());
    view.resize(380, 520);
    view.show();
    fired("r1");
    settle();
    ASSERT_NE(view.page(), nullptr);
    EXPECT_EQ(view.page()->objectName(), "popup-r1");
    for (const char* key : {"popup-bubble", "popup-stage", "popup-done", "popup-snooze", "popup-dismiss"})
        EXPECT_NE(view.findChild<QWidget*>(QString::fromUtf8(key)), nullptr) << key;
    const auto* bubble = view.findChild<QLabel*>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->textFormat(), Qt::PlainText);
    ASSERT_TRUE(popupSceneRect().value());
    // The scene is reported in the pop-up's own coordinates, so its centre can be tested directly
    // against the stage's geometry.
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("popup-stage"))
                    ->geometry()
                    .contains(popupSceneRect().value()->toRect().center()));

    std::vector<Json> sent = hostCalls(h.take(), "setPopupHitRects");
    ASSERT_FALSE(sent.empty());
    // Bubble, body, sign and the three buttons; an equal list is not sent again.
    EXPECT_EQ(sent.back()["args"]["rects"].size(), 6u);
    // One pixel wider and back again are two layouts, so two lists at the most may be sent.
    view.resize(381, 520);
    settle();
    view.resize(380, 520);
    settle();
    const std::size_t again = hostCalls(h.take(), "setPopupHitRects").size();
    EXPECT_LE(again, 2u);
    // The same delivery leaves the layout as it was, so the list equals the last one and must not
    // reach the host again.
    view.card()->setDelivery(view.card()->delivery());
    settle();
    EXPECT_TRUE(hostCalls(h.take(), "setPopupHitRects").empty());
}

TEST_F(StageViewTest, AfterDoneTheButtonsAreDimmedAndTheChooserIsGone) {
    fired("r1");
    ReminderStageView card(services(ui::Brightness::dark), h.controller().current(), false);
    card.resize(400, 700);
    card.show();
    // For a plain reminder the snooze button opens the chooser and does not snooze yet; the custom
    // card further down does it in one click.
    card.findChild<QAbstractButton*>(QStringLiteral("stage-snooze"))->click();
    settle();
    EXPECT_TRUE(card.choosingSnooze());
    EXPECT_NE(card.findChild<QWidget*>(QStringLiteral("stage-snooze-chooser")), nullptr);

    h.run(h.controller().done(), QStringLiteral("done"));
    // The card stands alone here, with no view around it, so the test itself passes on the
    // controller's new state.
    card.setDelivery(h.controller().current());
    settle();
    auto* done = card.findChild<reminders::GradientButton*>(QStringLiteral("stage-done"));
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->isEnabled());
    auto* dismiss = card.findChild<QAbstractButton*>(QStringLiteral("stage-dismiss"));
    EXPECT_FALSE(dismiss->isEnabled());
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("stage-snooze-chooser")), nullptr);
    h.take();
    // A disabled button ignores click(), so no scheduler line may appear after this.
    dismiss->click();
    settle();
    for (const Json& line : h.take()) EXPECT_FALSE(line.contains("scheduler")) << line.dump();
    // The target changes as soon as the phase does; the opacity drawn reaches 0.4 only after the
    // fade frames.
    EXPECT_DOUBLE_EQ(card.fadeTargets().buttons, 0.4);
    fades();
    // The fade lies on the group two levels above the button, so the buttons dim together.
    EXPECT_DOUBLE_EQ(stageOpacityOf(done->parentWidget()->parentWidget()), 0.4);
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("stage-title"))->text(), "Done!");
}

// The bridge asks for r2 while r1 is the current delivery, so no card may show. Asking twice
// checks that the empty click list is sent once at the most, and the request itself must remain on
// the bridge.
TEST_F(StageViewTest, APopUpForAnotherReminderIsEmptyAndClearsItsRectsOnce) {
    fired("r1");
    ReminderPopupView view(services(), h.bridge());
    view.resize(380, 520);
    settle();
    h.take();
    h.bridge().popup().set(desktop::ReminderPopupData{QStringLiteral("r2")});
    settle();
    h.bridge().popup().set(desktop::ReminderPopupData{QStringLiteral("r2")});
    settle();
    EXPECT_EQ(view.page(), nullptr);
    const std::vector<Json> sent = hostCalls(h.take(), "setPopupHitRects");
    ASSERT_LE(sent.size(), 1u);
    for (const Json& call : sent) EXPECT_TRUE(call["args"]["rects"].empty());
    EXPECT_TRUE(h.bridge().popup().value());
}

// The words come from the custom alert's labels, and its snooze needs no choice of minutes: one
// click takes the delivery to snoozed without opening the chooser.
TEST_F(StageViewTest, ACustomCardReadsReadAndLaterAndLaterSnoozesAtOnce) {
    CustomDelivery custom =
        h.custom(QStringLiteral("m1"), QStringLiteral("Mail from Ann"), QStringLiteral("Ann wrote"));
    h.run(h.controller().openCustom(custom), QStringLiteral("custom"));
    ReminderStageView card(services(), h.controller().current(), false);
    card.resize(400, 700);
    card.show();
    auto* done = card.findChild<reminders::GradientButton*>(QStringLiteral("stage-done"));
    auto* later = card.findChild<QAbstractButton*>(QStringLiteral("stage-snooze"));
    EXPECT_EQ(done->text(), "Read");
    EXPECT_EQ(later->text(), "Later");
    h.take();
    later->click();
    settle();
    EXPECT_FALSE(card.choosingSnooze());
    EXPECT_EQ(h.controller().current()->phase, DeliveryPhase::snoozed);
}

// The limit is strict: 1250 by 1000 is a ratio of exactly 1.25 and stays narrow, while one pixel
// more makes it wide.
TEST_F(StageViewTest, TheInWindowCardIsWideOnlyAboveTheRatio) {
    fired("r1", 2);
    ReminderStageView card(services(), h.controller().current(), false);
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("stage-title"))->text(),
              QStringLiteral("Reminder · nudge 2 of 3"));
    card.resize(1250, 1000);
    EXPECT_FALSE(card.wide());
    card.resize(1251, 1000);
    EXPECT_TRUE(card.wide());
}

// Follows one card through hidden, landed and waiting. The click list goes from nothing sent, to
// three areas, to six, and the buttons take the mouse only in the last state.
TEST_F(StageViewTest, WhileHeClimbsInThePopUpsButtonsAreHiddenAndTheHitListGrowsAsHeArrives) {
    std::vector<std::vector<QRectF>> sent;
    auto d = delivery(DeliveryPhase::arriving);
    d->entrance = BuddyEntrance::quickClimb;
    d->landed = false;
    ReminderStageView card(services(), d, true,
                           {.onHitRects = [&](const std::vector<QRectF>& rects) { sent.push_back(rects); },
                            .onSceneRect = nullptr,
                            .onFinished = nullptr});
    card.resize(400, 420);
    card.show();
    settle();
    // Two levels up from the button is the group that carries both the fade and the mouse setting.
    auto* buttons =
        card.findChild<reminders::GradientButton*>(QStringLiteral("popup-done"))->parentWidget()->parentWidget();
    EXPECT_TRUE(buttons->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_DOUBLE_EQ(stageOpacityOf(buttons), 0.0);
    // The bubble is held back as well: its fade has zero as its target, so running more frames
    // would not show it.
    EXPECT_DOUBLE_EQ(card.fadeTargets().bubble, 0.0);
    // Nothing takes clicks yet, and an empty list equal to none sent is not sent.
    EXPECT_TRUE(sent.empty());

    // Landed but not yet delivered: the bubble (laid out though transparent), body and sign.
    d->landed = true;
    card.setDelivery(d);
    settle();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().size(), 3u);
    // The bubble comes first in the list; the click area is its laid-out rectangle, whatever its
    // opacity.
    EXPECT_EQ(sent.back()[0], QRectF(card.findChild<QWidget*>(QStringLiteral("popup-bubble"))->geometry()));

    d->phase = DeliveryPhase::waiting;
    card.setDelivery(d);
    settle();
    fades();
    // The three buttons join the bubble, body and sign once he is waiting.
    EXPECT_EQ(sent.back().size(), 6u);
    EXPECT_FALSE(buttons->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_DOUBLE_EQ(stageOpacityOf(buttons), 1.0);
    EXPECT_DOUBLE_EQ(stageOpacityOf(card.findChild<QWidget*>(QStringLiteral("popup-bubble"))), 1.0);
    // The done button keeps the width its label needs.
    const auto* done = card.findChild<reminders::GradientButton*>(QStringLiteral("popup-done"));
    EXPECT_GE(done->width(), done->sizeHint().width());
}

// Goes from the snooze button through the custom chip to the dialog and its slider. While the
// dialog is open its card must be among the click areas, or the host would let clicks fall through
// it; after the choice it must be gone from the list.
TEST_F(StageViewTest, ThePopUpsCustomSnoozeTakesClicksWhileItShowsAndSnoozesForItsChoice) {
    fired("r1");
    std::vector<std::vector<QRectF>> sent;
    ReminderStageView card(services(), h.controller().current(), true,
                           {.onHitRects = [&](const std::vector<QRectF>& rects) { sent.push_back(rects); },
                            .onSceneRect = nullptr,
                            .onFinished = nullptr});
    card.resize(400, 420);
    card.show();
    settle();
    fades();
    card.findChild<QAbstractButton*>(QStringLiteral("popup-snooze"))->click();
    settle();
    card.findChild<QAbstractButton*>(QStringLiteral("snooze-custom"))->click();
    settle();
    auto* dialog = card.findChild<reminders::CustomSnoozeDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog gives its card in its own coordinates, while the click list uses the outer
    // card's, so the corner is mapped before comparing.
    const QRectF dialogCard(QRect(dialog->mapTo(&card, dialog->cardRect().topLeft()), dialog->cardRect().size()));
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(std::find(sent.back().begin(), sent.back().end(), dialogCard), sent.back().end());

    // Two steps to the right move the slider and Return accepts, which must give a snooze of 55
    // minutes.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog->slider(), &press);
    }
    settle();
    ASSERT_NE(h.controller().current(), nullptr);
    EXPECT_EQ(h.controller().current()->phase, DeliveryPhase::snoozed);
    EXPECT_EQ(h.controller().current()->snoozedFor, std::optional<Microseconds>(55min));
    EXPECT_EQ(std::find(sent.back().begin(), sent.back().end(), dialogCard), sent.back().end());
}

// Sends the key to the window's own focus widget, so the test does not depend on the desktop
// making the window active. The target is chosen once: if the press moves the focus, the release
// still goes to the widget that got the press.
void key(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &up);
}

// An empty name when nothing has the focus, so a comparison fails readably instead of reading
// through null.
QString focusName(const QWidget& window) {
    return window.focusWidget() ? window.focusWidget()->objectName() : QString();
}

// The card by keyboard alone: Tab through its buttons and the snooze chips,
// each drawn differently with the focus, Enter pressing, Escape closing the
// chips; the keyboard stays on the card as its buttons change.
TEST_F(StageViewTest, TheCardWorksByKeyboardWithTheFocusShown) {
    // Each round snoozes and finishes its reminder, so the dark round uses a second one.
    const std::pair<ui::Brightness, const char*> cases[] = {{ui::Brightness::light, "r1"},
                                                            {ui::Brightness::dark, "r2"}};
    for (const auto& [brightness, id] : cases) {
        SCOPED_TRACE(id);
        fired(id);
        QWidget window;
        window.resize(400, 420);
        // The window owns the card, so both go at the end of the round, before the next one
        // changes the appearance.
        auto* card = new ReminderStageView(services(brightness), h.controller().current(), true, {}, &window);
        card->resize(window.size());
        window.show();
        settle();
        fades();
        // Pictures are compared rather than focus flags, since the point is that the user can see
        // where the focus is.
        const auto looks = [&](const char* name) {
            auto* w = card->findChild<QWidget*>(QString::fromUtf8(name));
            return w ? w->grab().toImage() : QImage();
        };
        const QImage unfocused = looks("popup-snooze");
        card->findChild<QWidget*>(QStringLiteral("popup-done"))->setFocus(Qt::TabFocusReason);
        key(window, Qt::Key_Tab);
        EXPECT_EQ(focusName(window), "popup-snooze");
        EXPECT_NE(looks("popup-snooze"), unfocused) << "the focus shows on Snooze";
        key(window, Qt::Key_Tab);
        EXPECT_EQ(focusName(window), "popup-dismiss");
        // Back from Dismiss to Snooze, which the Return below has to press.
        key(window, Qt::Key_Backtab, Qt::ShiftModifier);

        key(window, Qt::Key_Return);
        // Polled, so the test does not require the chips to open within the key event itself.
        EXPECT_TRUE(waitUntil([&] { return card->choosingSnooze(); }));
        EXPECT_EQ(focusName(window), "snooze-5") << "the keyboard goes into the chips";
        // The focus starts on the 5-minute chip, so each Tab must reach the next name here, and
        // each picture is taken just before its chip gets the focus.
        for (const char* chip : {"snooze-10", "snooze-30", "snooze-custom"}) {
            auto* w = card->findChild<QWidget*>(QString::fromUtf8(chip));
            const QImage before = w->grab().toImage();
            key(window, Qt::Key_Tab);
            EXPECT_EQ(focusName(window), chip);
            EXPECT_NE(w->grab().toImage(), before) << chip << " shows the focus";
        }
        key(window, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(card->choosingSnooze());
        // The chip that had the focus is gone now, so without handing it back the next key would
        // have no button to press.
        EXPECT_EQ(focusName(window), "popup-snooze") << "back on the button that opened them";

        // The keypad's Enter has to open the chips just as Return did.
        key(window, Qt::Key_Enter);
        EXPECT_TRUE(waitUntil([&] { return card->choosingSnooze(); }));
        key(window, Qt::Key_Tab);
        key(window, Qt::Key_Return);  // "10 min"
        EXPECT_TRUE(waitUntil([&] {
            settle();
            return h.controller().current() && h.controller().current()->phase == DeliveryPhase::snoozed;
        }));
        EXPECT_EQ(h.controller().current()->snoozedFor, std::optional<Microseconds>(10min));
        // Ends the snoozed delivery so that the next reminder starts with none in progress.
        h.controller().finish();
        settle();
        h.take();
    }
}

// Buttons sit inside nested groups, so their own geometry is relative to a parent; mapping to the
// card makes them comparable with each other and with the click areas.
QRectF inCard(const QWidget* widget, const QWidget* card) {
    return QRectF(QRect(widget->mapTo(card, QPoint(0, 0)), widget->size()));
}

// A card 300 wide cannot hold this label and two more buttons at full size. The row must shrink as
// one, with the same factor for rectangles and drawing, and the click areas must follow the shrunk
// rectangles.
TEST_F(StageViewTest, ALongDoneLabelShrinksThePopUpRowInsteadOfCuttingIt) {
    CustomDelivery custom = h.custom(QStringLiteral("m1"), QStringLiteral("Mail from Ann"), QStringLiteral("x"));
    custom.doneLabel = QStringLiteral("Mark all four of them as read");
    auto d = std::make_shared<Delivery>(h.reminder("m1", "Mail from Ann", DeliveryHarness::defaultNow()), custom, 0,
                                        QStringLiteral("Ann wrote."));
    d->phase = DeliveryPhase::waiting;
    std::vector<std::vector<QRectF>> sent;
    ReminderStageView card(services(), d, true,
                           {.onHitRects = [&](const std::vector<QRectF>& rects) { sent.push_back(rects); },
                            .onSceneRect = nullptr,
                            .onFinished = nullptr});
    card.resize(300, 420);
    card.show();
    settle();
    fades();
    auto* row = card.findChild<ScaleDownRow*>(QStringLiteral("popup-buttons"));
    ASSERT_NE(row, nullptr);
    // Clearly below 1, so the checks that follow run on a row that really was shrunk.
    EXPECT_LT(row->scale(), 0.95);
    auto* done = card.findChild<reminders::GradientButton*>(QStringLiteral("popup-done"));
    auto* snooze = card.findChild<PillButton*>(QStringLiteral("popup-snooze"));
    auto* dismiss = card.findChild<PillButton*>(QStringLiteral("popup-dismiss"));
    ASSERT_TRUE(done && snooze && dismiss);
    EXPECT_DOUBLE_EQ(done->contentScale(), row->scale());
    EXPECT_DOUBLE_EQ(dismiss->contentScale(), row->scale());
    // Each is drawn in the room its whole label needs, shrunk alike.
    for (const QWidget* button :
         {static_cast<QWidget*>(done), static_cast<QWidget*>(snooze), static_cast<QWidget*>(dismiss)}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The layout rounds widths up to whole pixels, hence the tolerance of one pixel.
        EXPECT_NEAR(button->width(), button->sizeHint().width() * row->scale(), 1.0);
        EXPECT_TRUE(QRectF(card.rect()).contains(inCard(button, &card)));
    }
    // Checked left to right: even after rounding to whole pixels no two buttons may touch.
    EXPECT_LT(inCard(done, &card).right(), inCard(snooze, &card).left());
    EXPECT_LT(inCard(snooze, &card).right(), inCard(dismiss, &card).left());
    // The host lets clicks through everywhere but on the shrunk buttons.
    ASSERT_FALSE(sent.empty());
    const std::vector<QRectF>& rects = sent.back();
    ASSERT_EQ(rects.size(), 6u);
    // The first three entries are bubble, body and sign; the buttons follow in the order of the
    // row.
    EXPECT_EQ(rects[3], inCard(done, &card));
    EXPECT_EQ(rects[4], inCard(snooze, &card));
    EXPECT_EQ(rects[5], inCard(dismiss, &card));
}

// Reads a single pixel under the press before, during and after the ripple, so both the ink and
// its complete disappearance are seen.
TEST_F(StageViewTest, APillRipplesFromWhereItIsPressed) {
    auto d = delivery(DeliveryPhase::waiting);
    ReminderStageView card(services(), d, true);
    card.resize(400, 420);
    card.show();
    settle();
    auto* dismiss = card.findChild<PillButton*>(QStringLiteral("popup-dismiss"));
    ASSERT_NE(dismiss, nullptr);
    const QRgb before = dismiss->grab().toImage().pixel(14, 20);
    // Only a press is sent, with no release, so the button is not clicked and the ripple alone
    // changes the picture.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(14, 20), dismiss->mapToGlobal(QPointF(14, 20)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dismiss, &press);
    ASSERT_TRUE(dismiss->ripple().active());
    EXPECT_EQ(dismiss->ripple().centre(), QPointF(14, 20));
    // No ticker frames are given here: the ripple is waited for, and past 60 ms the ink must have
    // reached the pixel.
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return dismiss->ripple().elapsedMs() > 60; }));
    EXPECT_NE(dismiss->grab().toImage().pixel(14, 20), before) << "the ink shows where the tap was";
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return !dismiss->ripple().active(); }));
    EXPECT_EQ(dismiss->grab().toImage().pixel(14, 20), before);
}

// The shadow stays at zero while he arrives and starts to fade when the phase turns to waiting.
TEST_F(StageViewTest, TheGroundShadowFadesInOnceTheSignIsShown) {
    auto d = delivery(DeliveryPhase::arriving);
    ReminderStageView card(services(), d, true);
    card.resize(400, 420);
    card.show();
    auto* shadow = card.findChild<GroundShadow*>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_DOUBLE_EQ(shadow->opacity(), 0.0);
    d->phase = DeliveryPhase::waiting;
    card.setDelivery(d);
    // Twelve frames are about 200 ms, which must fall inside the fade: neither still at its start
    // nor already complete.
    for (int i = 0; i < 12; ++i) tickers.frameAll(std::chrono::microseconds(16667));
    EXPECT_GT(shadow->opacity(), 0.0);
    EXPECT_LT(shadow->opacity(), 1.0);
    fades();
    EXPECT_DOUBLE_EQ(shadow->opacity(), 1.0);
    // Under the buddy's feet, scaled as the stage scales him.
    const QRectF oval = GroundShadow::oval(QSizeF(shadow->size()));
    // The oval is centred in the widget, 5.5 times as wide as it is high, and ends above the
    // bottom edge, so it is not cut off.
    EXPECT_NEAR(oval.center().x(), shadow->width() / 2.0, 1e-9);
    EXPECT_NEAR(oval.width() / oval.height(), 5.5, 1e-9);
    EXPECT_LT(oval.bottom(), shadow->height());
}

// With reduced motion set on the delivery, one fade covers the whole card from 0 to 1; otherwise
// the card itself is opaque from the start.
TEST_F(StageViewTest, WithoutMotionThePopUpCardFadesInAsAWhole) {
    auto d = delivery(DeliveryPhase::arriving);
    d->reduceMotion = true;
    ReminderStageView still(services(), d, true);
    EXPECT_DOUBLE_EQ(stageOpacityOf(&still), 0.0);
    fades();
    EXPECT_DOUBLE_EQ(stageOpacityOf(&still), 1.0);
    ReminderStageView moving(services(), delivery(DeliveryPhase::arriving), true);
    EXPECT_DOUBLE_EQ(stageOpacityOf(&moving), 1.0);
}

// Asked when the card shows, not when the pop-up panel was made.
TEST_F(StageViewTest, ThePopUpCardAsksThePlatformForMotionAsItShows) {
    // Made first because services() sets the appearance itself and would wipe out the reduced
    // motion set next.
    const ReminderStageView::Services made = services();
    appearance.set({.reducedMotion = true});
    ReminderStageView card(made, delivery(DeliveryPhase::arriving), true);
    EXPECT_DOUBLE_EQ(stageOpacityOf(&card), 0.0);
    // Without motion the stage must not keep asking for frames, and the changes below switch that
    // on a card that already exists.
    EXPECT_FALSE(card.stage()->ticking());
    appearance.set({});
    EXPECT_TRUE(card.stage()->ticking()) << "the stage moves again once the desktop allows it";
    appearance.set({.reducedMotion = true});
    EXPECT_FALSE(card.stage()->ticking());
}

// The colour at the left end of the pop-up's Dismiss pill, where no label is.
QRgb pillFill(ReminderStageView& card) {
    auto* dismiss = card.findChild<QAbstractButton*>(QStringLiteral("popup-dismiss"));
    // A missing button gives 0, a fully transparent colour, so the colour checks fail rather than
    // crash.
    if (!dismiss) return 0;
    const QImage image = dismiss->grab().toImage();
    return image.pixel(12, 20);
}

// The appearance changes without a new delivery, so the card has to notice it by itself, repaint
// its buttons and keep its bubble.
TEST_F(StageViewTest, AShownCardFollowsTheDesktopBetweenDarkAndLight) {
    fired("r1");
    ReminderStageView card(services(ui::Brightness::dark), h.controller().current(), true);
    card.resize(400, 420);
    card.show();
    settle();
    EXPECT_EQ(card.theme().brightness, ui::Brightness::dark);
    // In the dark only the lightness is compared, which leaves room for a small shift in hue; the
    // light fill must be exactly white.
    EXPECT_EQ(QColor(pillFill(card)).lightness(), QColor::fromRgb(0xFF2D2952).lightness());
    appearance.set({.dark = false});
    settle();
    EXPECT_EQ(card.theme().brightness, ui::Brightness::light);
    EXPECT_EQ(pillFill(card), qRgb(255, 255, 255));
    EXPECT_NE(card.findChild<QWidget*>(QStringLiteral("popup-bubble")), nullptr);
}

// Takes the inputs through both sides and the steps of a climb. On side -1 he faces right and
// leaves to the left; the entry goes from hidden to landed as the flag changes, and without an
// entrance it is a run-in.
TEST_F(StageViewTest, TheStageFacesThePopUpsSideAndWaitsForTheClimb) {
    auto d = delivery(DeliveryPhase::waiting);
    auto in = stageCardInputs(*d, true);
    EXPECT_FALSE(in.startFacingRight);
    EXPECT_FALSE(in.exitLeft);
    EXPECT_EQ(in.entry, buddy_stage::MascotStageEntry::runIn);
    d->side = -1;
    d->entrance = BuddyEntrance::climb;
    d->landed = false;
    in = stageCardInputs(*d, true);
    EXPECT_TRUE(in.startFacingRight);
    EXPECT_TRUE(in.exitLeft);
    EXPECT_EQ(in.entry, buddy_stage::MascotStageEntry::hidden);
    d->landed = true;
    EXPECT_EQ(stageCardInputs(*d, true).entry, buddy_stage::MascotStageEntry::landed);
    // The window's stage always runs in from the left and leaves to the right.
    in = stageCardInputs(*d, false);
    EXPECT_TRUE(in.startFacingRight);
    EXPECT_FALSE(in.exitLeft);
    EXPECT_EQ(in.entry, buddy_stage::MascotStageEntry::runIn);
}

// The view starts the delivery itself when the bridge names a reminder and none is current.
// Afterwards the card must outlast the delivery, so the user still sees the outcome until the
// pop-up is hidden.
TEST_F(StageViewTest, APopUpWithoutADeliveryOpensItsReminderAndKeepsTheEndedCard) {
    ReminderPopupView view(services(), h.bridge());
    view.resize(400, 420);
    view.show();
    h.bridge().popup().set(desktop::ReminderPopupData{QStringLiteral("r1")});
    // Opening takes queued work, so there is no page right after the request; two rounds of
    // settling let the delivery start and its card appear.
    EXPECT_EQ(view.page(), nullptr);
    settle();
    settle();
    ASSERT_TRUE(h.controller().current());
    EXPECT_EQ(h.controller().current()->reminder.id(), "r1");
    ASSERT_NE(view.page(), nullptr);

    // Done, and the delivery finished: the card stays on its last state.
    h.run(h.controller().done(), QStringLiteral("done"));
    h.controller().finish();
    settle();
    ASSERT_NE(view.card(), nullptr);
    // The controller has finished the delivery, but the card still holds it, with the phase it
    // ended on.
    EXPECT_EQ(view.card()->delivery()->phase, DeliveryPhase::done);
    EXPECT_FALSE(view.card()->findChild<QAbstractButton*>(QStringLiteral("popup-dismiss"))->isEnabled());
    // Hiding the pop-up is what removes the page, not the end of the delivery.
    h.run(h.bridge().hidePopup(), QStringLiteral("hide"));
    settle();
    EXPECT_EQ(view.page(), nullptr);
}

}  // namespace
}  // namespace zivo::delivery
