#pragma once

#include "app/delivery/views/reminder_stage_view.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace zivo::delivery {

class OpacityFade;

// The main window's layer for a delivery the pop-up does not show (no desktop
// panels, or the host refused the pop-up): the card in its in-window form on
// a page named "stage-" and the reminder id, over the whole of the widget it
// lies on, so the custom snooze dialog opens over it. Otherwise the layer is
// empty and hidden, and every click reaches the window below. Pages
// cross-fade in and out; a page on its way out keeps its card's last state.
class ReminderStageOverlay : public QWidget {
    Q_OBJECT
public:
    ReminderStageOverlay(const ReminderStageView::Services& services, QWidget* host);
    ~ReminderStageOverlay() override;

    // The page of the delivery shown now, or none.
    QWidget* page() const;
    ReminderStageView* card() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page;

    void rebuild();
    void retire();
    void drop(Page* page);
    void follow();

    ReminderStageView::Services services_;
    std::unique_ptr<Page> shown_;
    std::vector<std::unique_ptr<Page>> leaving_;
};

}  // namespace zivo::delivery
