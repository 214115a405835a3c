/*
 * Checks the layer that performs a delivery inside the window when the host refuses the pop-up. A
 * fired event goes through the harness to the controller, and the overlay, a child of a plain host
 * widget, shows or hides itself in response. Queued work and fades are stepped separately, so a
 * test can look at the state before a fade, then after it.
 */
#include "app/delivery/views/reminder_stage_overlay.h"

#include "app/delivery/testing/delivery_harness.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::delivery {
namespace {

using reminders::ReminderAction;
using reminders::ReminderEvent;
using testing::DeliveryHarness;

// A widget without an opacity effect counts as fully opaque.
double opacityOf(const QWidget* widget) {
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

class StageOverlayTest : public ::testing::Test {
protected:
    StageOverlayTest() {
        h.putReminder(h.reminder("r1", "Water the plants", *LocalDateTime::parse(u"2026-06-01T10:00")));
        h.putReminder(h.reminder("r2", "Call mum", *LocalDateTime::parse(u"2026-06-01T10:00")));
        h.start();
        host.resize(900, 600);
        // The host widget owns the overlay and is declared after the harness and tickers, so both
        // are destroyed before the services they use.
        overlay = new ReminderStageOverlay({h.controller(), h.store(), tickers, h.store().clock()}, &host);
        host.show();
    }
    void fired(const char* id) {
        h.emitEvent(ReminderEvent{QString::fromUtf8(id), ReminderAction::fired, 0, false});
        settle();
    }
    // Qt events and harness work can each queue more of the other, hence several rounds.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            h.pump();
        }
    }
    // Twenty frames of 16.667 ms make about a third of a second, enough for the layer's fade.
    void fades() {
        for (int i = 0; i < 20; ++i) {
            tickers.frameAll(std::chrono::microseconds(16667));
            QCoreApplication::processEvents();
        }
        settle();
    }

    zivo::testing::ManualFrameTickerProvider tickers;
    DeliveryHarness h;
    QWidget host;
    ReminderStageOverlay* overlay = nullptr;
};

TEST_F(StageOverlayTest, ARefusedPopUpIsPerformedOverTheWindowUntilItEnds) {
    EXPECT_FALSE(overlay->isVisible());
    // The answer false is the refusal, and it must be set before the reminder fires.
    h.host().answer(QStringLiteral("showReminderPopup"), engine::EncodableValue(false));
    fired("r1");
    ASSERT_NE(overlay->page(), nullptr);
    EXPECT_EQ(overlay->page()->objectName(), "stage-r1");
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), host.rect());
    EXPECT_EQ(overlay->card()->geometry(), host.rect());
    EXPECT_EQ(overlay->card()->findChild<QLabel*>(QStringLiteral("stage-title"))->text(), "It's time!");
    EXPECT_DOUBLE_EQ(opacityOf(overlay->page()), 0.0);
    fades();
    EXPECT_DOUBLE_EQ(opacityOf(overlay->page()), 1.0);

    // It follows the window's size.
    host.resize(500, 700);
    EXPECT_EQ(overlay->card()->size(), QSize(500, 700));

    // The end of the delivery fades the layer out; then clicks reach the window.
    h.run(h.controller().dismiss(), QStringLiteral("dismiss"));
    h.controller().finish();
    settle();
    // The page is gone at once, but the layer stays visible until its fade has run.
    EXPECT_EQ(overlay->page(), nullptr);
    EXPECT_TRUE(overlay->isVisible());
    fades();
    EXPECT_FALSE(overlay->isVisible());
}

// No answer is set up here, so the harness's default applies and the delivery goes to the pop-up.
TEST_F(StageOverlayTest, ADeliveryInThePopUpLeavesTheWindowAlone) {
    fired("r1");
    ASSERT_TRUE(h.controller().current());
    EXPECT_TRUE(h.controller().current()->inPopup);
    EXPECT_EQ(overlay->page(), nullptr);
    EXPECT_FALSE(overlay->isVisible());
}

}  // namespace
}  // namespace zivo::delivery
