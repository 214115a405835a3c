/*
 * Hosts the stage model in a widget and keeps it moving. Ticker frames, new inputs and appearance
 * changes go into the model and then through settle(), which turns the ticker on or off and
 * requests after-frame work. Painting hands the model to the painter, and the end of a paint is
 * passed on to the post-frame helper.
 */
#include "app/buddy_stage/views/mascot_stage.h"

#include "app/buddy_stage/mascot_reduce_motion.h"

#include <QPainter>

#include <cmath>

namespace zivo::buddy_stage {

MascotStage::MascotStage(const Services& services, MascotStageLook look, const MascotStageInputs& inputs,
                         const QString& label, QWidget* parent)
    : QWidget(parent),
      motion_(services.motion),
      forceReduceMotion_(services.forceReduceMotion),
      buddy_(services.buddy),
      mouth_(services.mouth),
      look_(std::move(look)),
      model_(inputs, mascotReduceMotion(services.motion, services.forceReduceMotion)),
      ticking_(services.tickers, [this](double dt) { onFrame(dt); }),
      postFrame_(*this, [this] {
          // Work done after the frame can change what the model wants next, so the ticker is set
          // again.
          model_.afterFrame();
          settle();
      }) {
    setAccessibleName(label);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    model_.onDelivered = [this] { Q_EMIT delivered(); };
    model_.onExitDone = [this] { Q_EMIT exitDone(); };
    connect(&model_.actor(), &MascotActor::changed, this, qOverload<>(&QWidget::update));
    if (mouth_) connect(mouth_, &buddy::BuddyMouth::changed, this, qOverload<>(&QWidget::update));
    if (motion_) connect(motion_, &platform::PlatformAppearance::changed, this, &MascotStage::appearanceChanged);
    settle();
}

MascotStage::~MascotStage() {
    // The place is reported under this pointer, so it is given up before the pointer dies.
    if (buddy_) buddy_->report(this, BuddySurface::popup, false);
}

QSize MascotStage::sizeHint() const {
    return QSize(
        int(MascotStageGeometry::kUnboundedWidth),
        int(std::ceil(look_.targetHeight / MascotStageGeometry::kCharacterHeight * MascotStageGeometry::kSceneHeight)));
}

void MascotStage::setInputs(const MascotStageInputs& inputs) {
    model_.setInputs(inputs);
    settle();
    update();
}

void MascotStage::setForceReduceMotion(bool force) {
    forceReduceMotion_ = force;
    appearanceChanged();
}

void MascotStage::appearanceChanged() {
    model_.setReduceMotion(mascotReduceMotion(motion_, forceReduceMotion_));
    settle();
    update();
}

void MascotStage::onFrame(double dt) {
    // No repaint is asked for here: the actor's changed signal is connected to update().
    model_.frame(dt);
    settle();
}

void MascotStage::settle() {
    ticking_.setAnimating(model_.ticking());
    if (model_.hasAfterFrameWork()) postFrame_.request();
}

void MascotStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSizeF size = QSizeF(this->size());
    // The model works in the widget's points, so it needs the scene's width at the scale used for
    // painting.
    model_.layout(size.width(), MascotStageGeometry::kSceneWidth * scaleIn(size, look_.targetHeight));
}

void MascotStage::paintEvent(QPaintEvent*) {
    // Reported with each paint, so the claim ends once the entry is hidden or the exit is done.
    if (buddy_)
        buddy_->report(this, BuddySurface::popup,
                       model_.inputs().entry != MascotStageEntry::hidden && !model_.exitDone());
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    painter_.paint(canvas, QSizeF(size()), model_, look_, mouth_ ? mouth_->shapeNow() : std::nullopt);
    canvas.end();
    postFrame_.painted();
}

}  // namespace zivo::buddy_stage
