#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/climb_plan.h"
#include "app/buddy_stage/mascot_ticking.h"
#include "app/buddy_stage/views/images_loaded_repaint.h"
#include "app/buddy_stage/views/moving_repaint.h"
#include "engine/frame_ticker.h"

#include <QWidget>

#include <memory>

namespace zivo::buddy_stage {

// The climb-in entrance on the full-screen overlay: plays a `ClimbPlan` on
// the view's own ticker and draws the buddy where the plan has him, then the
// dust of his landing. Transparent and deaf to the pointer; it draws him only
// while `active` (the buddy's place is the climb). `landed` is emitted once
// when the landing is over, `done` once when the dust has settled, after
// which the ticker stops.
class ClimbEntrance : public QWidget {
    Q_OBJECT
public:
    struct Services {
        engine::FrameTickerProvider& tickers;
        ActiveBuddy* buddy = nullptr;  // told, under the plan, when the overlay shows him
    };

    ClimbEntrance(const Services& services, std::shared_ptr<ClimbPlan> plan, buddy::MascotCharacter character,
                  buddy::Outfit outfit, bool active, QWidget* parent = nullptr);
    ~ClimbEntrance() override;

    void setActive(bool active);

    const ClimbPlan& plan() const { return *plan_; }
    // The plan's clock as last drawn.
    double clock() const { return clock_; }
    bool hasLanded() const { return landed_; }
    bool isFinished() const { return finished_; }
    bool ticking() const { return ticking_.animating(); }
    // The part of the view the current frame covers.
    QRectF paintedArea() const;

Q_SIGNALS:
    void landed();
    void done();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onFrame(double dt);
    void report(bool visible);

    ActiveBuddy* buddy_;
    std::shared_ptr<ClimbPlan> plan_;
    buddy::MascotCharacter character_;
    buddy::Outfit outfit_;
    bool active_;
    double clock_ = 0;
    bool landed_ = false;
    bool finished_ = false;
    MascotTicking ticking_;
    MovingRepaint repaint_;
    ImagesLoadedRepaint imagesLoaded_{*this};
};

}  // namespace zivo::buddy_stage
