#pragma once

#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_motion.h"
#include "app/buddy_stage/mascot_runner_model.h"
#include "app/buddy_stage/mascot_ticking.h"
#include "app/buddy_stage/pointer_velocity.h"
#include "app/buddy_stage/views/images_loaded_repaint.h"
#include "app/buddy_stage/views/mascot_runner_painter.h"
#include "app/buddy_stage/views/moving_repaint.h"
#include "app/buddy_stage/views/post_frame.h"
#include "engine/frame_ticker.h"
#include "platform/appearance/appearance.h"

#include <QWidget>

#include <chrono>
#include <optional>

namespace zivo::buddy_stage {

// The buddy on the desktop strip: he wanders along the band at the bottom of
// the window, acts little scenes, reacts to clicks, slaps sticky notes, can be
// picked up (the strip hands the carry on), holds a pose for the voice
// assistant, and hides while his place is elsewhere. Assistive technology
// sees one button with his label and no children, whose press is a tap. Presses start only on
// his body; the strip learns the body's rectangle through `onRect` so that it
// lets clicks through everywhere else.
class MascotRunner : public QWidget {
    Q_OBJECT
public:
    struct Services {
        engine::FrameTickerProvider& tickers;
        ActiveBuddy& buddy;
        const platform::PlatformAppearance* motion = nullptr;
        bool forceReduceMotion = false;
        buddy::BuddyMouth* mouth = nullptr;
        // Unseeded when not given.
        RandomSource random;
    };

    MascotRunner(const Services& services, const MascotRunnerLook& look, const MascotRunnerInputs& inputs,
                 MascotRunnerCallbacks callbacks, const QString& semanticLabel, QWidget* parent = nullptr);
    ~MascotRunner() override;

    void setInputs(const MascotRunnerInputs& inputs);
    void setLook(const MascotRunnerLook& look);
    // Reduced motion is read again; called on every change of the desktop's
    // appearance.
    void appearanceChanged();
    // The press action of assistive technology: the same as a click on him.
    void accessibilityPress();

    const MascotRunnerModel& model() const { return model_; }
    MascotRunnerModel& model() { return model_; }
    bool ticking() const { return ticking_.animating(); }
    // The time between the frames he is given now.
    std::chrono::microseconds frameInterval() const { return ticking_.interval(); }
    // Where his drawing may reach now, in this view's points; only this and
    // where it reached before are repainted as he moves.
    QRectF paintedArea() const;
    // A point of this view in the strip band's points.
    QPointF stripPoint(QPointF view) const { return view - stripOrigin(); }
    QPointF stripOrigin() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onFrame(double dt);
    void onPlace();
    void sync();
    // Repaints where he was and is, and asks for frames as often as what he
    // does now needs.
    void moved();
    // A press that will get no release (the view hidden, its window no longer
    // active, a touch cancelled) ends as cancelled: a carry is put down
    // without a throw, and it is no click.
    void cancelPress();
    RunnerPointer pointerOf(const QMouseEvent& event) const;

    const Services services_;
    MascotRunnerLook look_;
    MascotRunnerModel model_;
    MascotRunnerPainter painter_;
    MascotTicking ticking_;
    PostFrame postFrame_;
    MovingRepaint repaint_{*this};
    std::optional<PointerVelocity> velocity_;
    ImagesLoadedRepaint imagesLoaded_{*this};
};

}  // namespace zivo::buddy_stage
