/*
 * Shows a card for the reminder the native bridge names, once the controller has a matching
 * delivery. Bridge and controller changes both lead to rebuild, which keeps, replaces or removes
 * the page. The page holds the card and carries the reminder's id in its object name, which is how
 * rebuild knows it again. The card's hit areas and outcome go back to the bridge, and its scene
 * goes to popupSceneRect.
 */
#include "app/delivery/views/reminder_popup_view.h"

#include "app/base/background_task.h"
#include "app/delivery/views/popup_scene_rect.h"

#include <QTimer>

#include <chrono>

namespace zivo::delivery {

// A phase other than done or snoozed counts as a dismissal. Minutes are cut to whole ones, so 90
// seconds reports 1.
PopupOutcome PopupOutcome::of(const Delivery& delivery) {
    PopupOutcome out{desktop::PopupAction::dismiss, std::nullopt};
    if (delivery.phase == DeliveryPhase::done) out.action = desktop::PopupAction::done;
    if (delivery.phase == DeliveryPhase::snoozed) out.action = desktop::PopupAction::snooze;
    if (delivery.snoozedFor)
        out.minutes = static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(*delivery.snoozedFor).count());
    return out;
}

ReminderPopupView::ReminderPopupView(const ReminderStageView::Services& services, desktop::NativeBridge& bridge,
                                     QWidget* parent)
    : QWidget(parent), services_(services), bridge_(bridge) {
    setAttribute(Qt::WA_TranslucentBackground);
    popupListener_ = bridge_.popup().addListener([this](const auto&) { rebuild(); });
    connect(&services_.controller, &ReminderDeliveryController::changed, this, &ReminderPopupView::rebuild);
    rebuild();
}

ReminderPopupView::~ReminderPopupView() {
    // The listener captures this, so it must not stay on the bridge's value.
    bridge_.popup().removeListener(popupListener_);
}

void ReminderPopupView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!page_) return;
    page_->setGeometry(rect());
    card_->setGeometry(page_->rect());
}

void ReminderPopupView::rebuild() {
    const std::optional<desktop::ReminderPopupData>& data = bridge_.popup().value();
    if (!data) return showNothing();
    const std::shared_ptr<Delivery>& current = services_.controller.current();
    const QString key = QStringLiteral("popup-") + data->reminderId;
    // The same reminder keeps its page. Once the controller has moved on, the card is given the
    // captured delivery and so stays on its own reminder.
    if (page_ && page_->objectName() == key) {
        card_->setDelivery(current && current->reminder.id() == data->reminderId ? current : captured_);
        return;
    }
    if (!current) {
        showNothing();
        // Opening waits for the event loop, so it doesn't run inside the signal or constructor
        // that called rebuild. With this as context, the call is dropped if the view goes first.
        QTimer::singleShot(0, this, [this, id = data->reminderId] {
            runInBackground(services_.controller.open(id), QStringLiteral("open from pop-up"));
        });
        return;
    }
    // Another reminder is current, so nothing shows until a later change brings a match.
    if (current->reminder.id() != data->reminderId) return showNothing();

    // Has to come before captured_ is set, because removing an old page resets it.
    showNothing();
    captured_ = current;
    hitRectsCleared_ = false;
    page_ = new QWidget(this);
    page_->setObjectName(key);
    page_->setAttribute(Qt::WA_TranslucentBackground);
    page_->setGeometry(rect());
    // The finish callback holds its own reference to the delivery, so it reports the right one
    // even after captured_ is reset or replaced.
    ReminderStageView::Callbacks callbacks{
        .onHitRects =
            [this](const std::vector<QRectF>& rects) {
                runInBackground(bridge_.setPopupHitRects(rects), QStringLiteral("popup hit rects"));
            },
        .onSceneRect = [](const QRectF& scene) { popupSceneRect().set(scene); },
        .onFinished = [this, delivery = captured_] { report(delivery); },
    };
    card_ = new ReminderStageView(services_, current, true, std::move(callbacks), page_);
    card_->setGeometry(page_->rect());
    page_->show();
    card_->show();
}

// Removing a page clears the flag, so the empty hit areas are sent once; further calls with no
// page stop at the flag.
void ReminderPopupView::showNothing() {
    if (page_) {
        page_->hide();
        page_->setParent(nullptr);
        // The deletion is deferred so that a call still running inside the card can return first.
        // The card is the page's child and goes with it.
        page_->deleteLater();
        page_ = nullptr;
        card_ = nullptr;
        captured_.reset();
        hitRectsCleared_ = false;
    }
    if (hitRectsCleared_) return;
    hitRectsCleared_ = true;
    runInBackground(bridge_.setPopupHitRects({}), QStringLiteral("popup hit rects"));
}

void ReminderPopupView::report(const std::shared_ptr<Delivery>& delivery) {
    const PopupOutcome outcome = PopupOutcome::of(*delivery);
    runInBackground(bridge_.reportPopupAction(delivery->reminder.id(), outcome.action, outcome.minutes),
                    QStringLiteral("report popup action"));
}

}  // namespace zivo::delivery
