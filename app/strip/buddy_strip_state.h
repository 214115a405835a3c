#pragma once

#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_drag.h"
#include "app/delivery/reminder_delivery_controller.h"
#include "app/desktop/native_bridge.h"
#include "app/strip/hit_rect_reports.h"
#include "app/strip/strip_lines.h"
#include "app/voice/speaker.h"

#include <QCoro/QCoroTask>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zivo::strip {

// What the strip does with what happens to its buddy: it thins his hit
// rectangle for the host, speaks when he is clicked, turns a pick-up into a
// carry on the entrance overlay (or explains why not), forwards the pointer
// and the release to the carry, offers "Back to the strip", and answers the
// landing lines. No widget: its view calls it from the runner's callbacks.
class BuddyStripState {
public:
    struct Services {
        delivery::ReminderDeliveryController& controller;
        buddy_stage::ActiveBuddy& buddy;
        desktop::NativeBridge& bridge;
        voice::Speaker& speaker;
        // Where the buddy hangs from the pointer, in design units from his feet.
        std::function<QPointF()> hand;
        // The view is still shown: work that waited for the host checks it.
        std::function<bool()> shown;
    };

    // How long the overlay may stay up for one carry, in seconds.
    static constexpr double kOverlaySeconds = 120;

    explicit BuddyStripState(Services services);
    ~BuddyStripState();
    BuddyStripState(const BuddyStripState&) = delete;
    BuddyStripState& operator=(const BuddyStripState&) = delete;

    // The runner's rectangle after a frame, at the frame's time stamp.
    void moved(const QRectF& rect, std::int64_t frameMs);
    // The intro or nothing shows: the host lets every click through.
    void clearHitRect();
    void tapped(int count);
    // A pick-up at a strip point. Completes when the carry started or did not.
    QCoro::Task<void> grab(QPointF pointer);
    void dragMove(QPointF pointer);
    void dragEnd(QPointF pointer, QPointF velocity);
    // A secondary click on him. Completes when the menu's choice is carried out.
    QCoro::Task<void> menu();
    QString landLine() { return lines_.land(); }
    void log(const QString& line);

    bool carrying() const { return carrying_; }
    const std::shared_ptr<buddy_stage::BuddyDrag>& drag() const { return drag_; }
    const HitRectReports& reports() const { return reports_; }

private:
    Services services_;
    HitRectReports reports_;
    StripLines lines_;
    bool carrying_ = false;
    QPointF pointer_;
    std::shared_ptr<buddy_stage::BuddyDrag> drag_;
    // Work that waited for the host finds out whether the state still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// "(x,y)" and "(x,y) wxh" with no decimals, as the buddy log writes them.
QString logPoint(QPointF point);
QString logRect(const QRectF& rect);

}  // namespace zivo::strip
