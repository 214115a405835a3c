#pragma once

#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/mascot_stage_geometry.h"
#include "app/buddy_stage/mascot_stage_model.h"
#include "app/buddy_stage/mascot_ticking.h"
#include "app/buddy_stage/views/images_loaded_repaint.h"
#include "app/buddy_stage/views/mascot_stage_painter.h"
#include "app/buddy_stage/views/post_frame.h"
#include "engine/frame_ticker.h"
#include "platform/appearance/appearance.h"

#include <QWidget>

#include <functional>

namespace zivo::buddy_stage {

// The stage on which the buddy performs one delivery: he runs in (or stands
// there after climbing in), holds up the sign, keeps holding it ever more
// insistently with each nudge, sulks at a snooze and runs off at the end.
// `delivered` is emitted once when the sign has been shown, `exitDone` once
// after the frame in which he has left.
class MascotStage : public QWidget {
    Q_OBJECT
public:
    // What a stage needs from its surroundings; the buddy's place and the
    // shared mouth are optional (only the pop-up's stage has them).
    struct Services {
        engine::FrameTickerProvider& tickers;
        const platform::PlatformAppearance* motion = nullptr;
        bool forceReduceMotion = false;
        ActiveBuddy* buddy = nullptr;
        buddy::BuddyMouth* mouth = nullptr;
    };

    MascotStage(const Services& services, MascotStageLook look, const MascotStageInputs& inputs, const QString& label,
                QWidget* parent = nullptr);
    ~MascotStage() override;

    static double scaleIn(QSizeF size, double targetHeight) { return MascotStageGeometry::scaleIn(size, targetHeight); }
    static QRectF sceneRect(QSizeF size) { return MascotStageGeometry::sceneRect(size); }
    static MascotStageGeometry::RestRects restRects(QSizeF size) { return MascotStageGeometry::restRects(size); }

    // New decisions of the owner; the actor carries on where it is.
    void setInputs(const MascotStageInputs& inputs);
    // Told to stay still, or not any more; `forceReduceMotion` of the
    // services is replaced. The desktop's appearance is read again.
    void setForceReduceMotion(bool force);
    // Reduced motion is read again; called on every change of the desktop's
    // appearance.
    void appearanceChanged();

    const MascotStageModel& model() const { return model_; }
    bool ticking() const { return ticking_.animating(); }

    // 400 points wide, and tall enough for the scene at the target height.
    QSize sizeHint() const override;

Q_SIGNALS:
    void delivered();
    void exitDone();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onFrame(double dt);
    // Follows the model's wishes: the ticker, and work after the frame.
    void settle();

    const platform::PlatformAppearance* motion_;
    bool forceReduceMotion_;
    ActiveBuddy* buddy_;
    buddy::BuddyMouth* mouth_;
    MascotStageLook look_;
    MascotStageModel model_;
    MascotStagePainter painter_;
    MascotTicking ticking_;
    PostFrame postFrame_;
    ImagesLoadedRepaint imagesLoaded_{*this};
};

}  // namespace zivo::buddy_stage
