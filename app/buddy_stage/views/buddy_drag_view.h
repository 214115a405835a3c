#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_drag.h"
#include "app/buddy_stage/mascot_ticking.h"
#include "app/buddy_stage/views/images_loaded_repaint.h"
#include "app/buddy_stage/views/moving_repaint.h"
#include "engine/frame_ticker.h"

#include <QWidget>

#include <memory>

namespace zivo::buddy_stage {

// The carried buddy on the full-screen overlay: steps a `BuddyDrag` on the
// view's own ticker and draws him hanging from the pointer, falling, and
// landing in a puff of dust. Transparent and deaf to the pointer (the strip
// view keeps it and feeds the drag). `landed` is emitted once when he is on
// the floor, `done` once when the landing is over; the ticker stops when the
// dust has settled.
class BuddyDragView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        engine::FrameTickerProvider& tickers;
        ActiveBuddy* buddy = nullptr;  // told, under the drag, when the overlay shows him
    };

    BuddyDragView(const Services& services, std::shared_ptr<BuddyDrag> drag, buddy::MascotCharacter character,
                  buddy::Outfit outfit, QWidget* parent = nullptr);
    ~BuddyDragView() override;

    const BuddyDrag& drag() const { return *drag_; }
    // Seconds since the landing; below 0 before it.
    double dustTime() const { return dustTime_; }
    bool hasLanded() const { return landed_; }
    bool isDone() const { return done_; }
    bool ticking() const { return ticking_.animating(); }
    // Frames stepped so far.
    int frames() const { return frames_; }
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
    std::shared_ptr<BuddyDrag> drag_;
    buddy::MascotCharacter character_;
    buddy::Outfit outfit_;
    int frames_ = 0;
    bool landed_ = false;
    bool done_ = false;
    double dustTime_ = -1;
    MascotTicking ticking_;
    MovingRepaint repaint_;
    ImagesLoadedRepaint imagesLoaded_{*this};
};

}  // namespace zivo::buddy_stage
