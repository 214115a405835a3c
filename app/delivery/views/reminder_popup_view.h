#pragma once

#include "app/delivery/views/reminder_stage_view.h"
#include "app/desktop/native_bridge.h"
#include "app/desktop/native_event.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace zivo::delivery {

// How a pop-up delivery ended, as the host's pop-up would report it: the
// action by phase, and the snooze in whole minutes.
struct PopupOutcome {
    desktop::PopupAction action;
    std::optional<int> minutes;

    static PopupOutcome of(const Delivery& delivery);
    bool operator==(const PopupOutcome&) const = default;
};

// The content of the host's reminder pop-up panel: the card of the delivery
// the pop-up was opened for, or nothing (and then every click goes through
// the panel). The card sits on a page named "popup-" and the reminder id, so
// the custom snooze dialog opens over it, inside the panel; once its delivery
// is over the card keeps its last state until the pop-up is hidden.
class ReminderPopupView : public QWidget {
    Q_OBJECT
public:
    ReminderPopupView(const ReminderStageView::Services& services, desktop::NativeBridge& bridge,
                      QWidget* parent = nullptr);
    ~ReminderPopupView() override;

    // The page with the card, or none while the pop-up shows nothing.
    QWidget* page() const { return page_; }
    ReminderStageView* card() const { return card_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void showNothing();
    void report(const std::shared_ptr<Delivery>& delivery);

    ReminderStageView::Services services_;
    desktop::NativeBridge& bridge_;
    int popupListener_ = 0;
    QWidget* page_ = nullptr;
    ReminderStageView* card_ = nullptr;
    std::shared_ptr<Delivery> captured_;
    bool hitRectsCleared_ = false;
};

}  // namespace zivo::delivery
