#pragma once

#include "app/base/clock.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/delivery/reminder_delivery_controller.h"
#include "app/delivery/views/strip_land_line.h"
#include "app/desktop/native_bridge.h"
#include "app/documents/zivo_store.h"
#include "app/voice/speaker.h"
#include "engine/frame_ticker.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

namespace zivo::delivery {

// The content of the full-screen entrance overlay: the buddy carried from
// the strip while he is being carried, else the climb into the pop-up (the
// pre-roll's or the delivery's own) until its entrance is over, aimed at the
// pop-up's scene until he lands. Follows the buddy's place, the controller
// and `popupSceneRect`. A carried buddy that lands gets a new home where he
// was dropped, or goes back to the strip at that x.
class EntranceOverlayView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ReminderDeliveryController& controller;
        buddy_stage::ActiveBuddy& buddy;
        engine::FrameTickerProvider& tickers;
        desktop::NativeBridge& bridge;
        voice::Speaker& speaker;
        documents::ZivoStore& store;  // the buddy's look
        const Clock& clock;
        // The strip's landing lines; none said when not given.
        LandLineSlot landLine{};
    };

    explicit EntranceOverlayView(const Services& services, QWidget* parent = nullptr);
    ~EntranceOverlayView() override;

    // What the overlay shows now: a ClimbEntrance, a BuddyDragView or nothing.
    QWidget* shown() const { return child_.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void show(std::unique_ptr<QWidget> child, const void* key);
    void aimClimb(buddy_stage::ClimbPlan& plan);
    QCoro::Task<void> landedAtHome(std::shared_ptr<buddy_stage::BuddyDrag> drag);

    Services services_;
    std::unique_ptr<QWidget> child_;
    const void* childKey_ = nullptr;
    int sceneListener_ = 0;
};

}  // namespace zivo::delivery
