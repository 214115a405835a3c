#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/intro_run_model.h"
#include "app/buddy_stage/mascot_ticking.h"
#include "app/buddy_stage/views/images_loaded_repaint.h"
#include "app/buddy_stage/views/intro_run_painter.h"
#include "app/buddy_stage/views/post_frame.h"
#include "engine/frame_ticker.h"
#include "platform/appearance/appearance.h"

#include <QWidget>

namespace zivo::buddy_stage {

// The strip's first-run animation: a progress bar along the bottom with the
// buddy running at the tip of its fill, a caption above, a celebration when it
// is full and a run off to the right, after which `finished` is emitted once.
// Assistive technology reads it as a progress bar named by the caption.
class IntroRun : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 150;

    struct Services {
        engine::FrameTickerProvider& tickers;
        const platform::PlatformAppearance* motion = nullptr;
        bool forceReduceMotion = false;
    };

    IntroRun(const Services& services, double progress, buddy::MascotCharacter character, buddy::Outfit outfit,
             const QString& caption, QWidget* parent = nullptr);

    void setProgress(double progress);
    void setCaption(const QString& caption);
    // Reduced motion is read again; called on every change of the desktop's
    // appearance.
    void appearanceChanged();

    const IntroRunModel& model() const { return model_; }
    bool ticking() const { return ticking_.animating(); }
    // The painting alone, without the caption.
    void paintRun(QPainter& canvas, QSizeF size);

    QSize sizeHint() const override { return QSize(400, kHeight); }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onFrame(double dt);
    void settle();
    bool dark() const;

    Services services_;
    buddy::MascotCharacter character_;
    buddy::Outfit outfit_;
    IntroRunModel model_;
    IntroRunPainter painter_;
    MascotTicking ticking_;
    PostFrame postFrame_;
    ImagesLoadedRepaint imagesLoaded_{*this};
};

}  // namespace zivo::buddy_stage
