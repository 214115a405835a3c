/*
 * Connects the runner's model to the window: frames, size, place and mouse go in, and repaints,
 * frame rate and screen reader geometry come out. The method moved repaints where he was and is
 * and sets the frame interval, while sync decides whether frames come at all. The model works in
 * the points of a band at the view's bottom, so pointers are shifted by stripOrigin on the way in
 * and the painting on the way out. Once a requested paint is done, postFrame_ has the model report
 * his rectangle.
 */
#include "app/buddy_stage/views/mascot_runner.h"

#include "app/buddy/sprite/renderer_for_character.h"
#include "app/buddy_stage/mascot_reduce_motion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <random>

namespace zivo::buddy_stage {

namespace {

// The mouse is the one pointer a desktop strip sees.
constexpr int kMouse = 0;

// Where a pointer touches him in his box: the renderer's bounds of a running
// buddy in the plain outfit, so outfits and poses do not move the target.
QRectF bodyHitFor(buddy::MascotCharacter character) {
    const QSizeF box(MascotRunnerModel::kBoxWidth, MascotRunnerModel::kBoxHeight);
    const buddy::MascotFrame reference{.state = buddy::MascotState::run, .character = character};
    return buddy::rendererForCharacter(character).hitBounds(box, reference);
}

// One button named by his label: his drawing has no parts of its own, and
// pressing it taps him.
class RunnerAccessible final : public QAccessibleWidget {
public:
    explicit RunnerAccessible(MascotRunner* runner) : QAccessibleWidget(runner, QAccessible::Button) {}

    // Where he stands now, so a screen reader points at him, not the strip.
    QRect rect() const override {
        const auto* runner = static_cast<const MascotRunner*>(widget());
        const QRectF body = runner->model().globalCharacterRect();
        // With no body rectangle the whole widget stands in. Otherwise mapToGlobal takes the
        // rectangle as this view's points, whatever its name says.
        if (body.isEmpty()) return QAccessibleWidget::rect();
        return QRect(runner->mapToGlobal(body.topLeft().toPoint()), body.size().toSize());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<MascotRunner*>(widget())->accessibilityPress();
    }
};

QAccessibleInterface* runnerAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("zivo::buddy_stage::MascotRunner") || !object || !object->isWidgetType())
        return nullptr;
    return new RunnerAccessible(static_cast<MascotRunner*>(object));
}

RandomSource randomOrUnseeded(RandomSource random) {
    if (random) return random;
    // The generator sits behind a shared pointer so that copies of the source draw from one
    // sequence, and so that a lambda that is not mutable can still advance it. Values lie from 0
    // up to, but not including, 1.
    return [generator = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0, 1)(*generator);
    };
}

}  // namespace

MascotRunner::MascotRunner(const Services& services, const MascotRunnerLook& look, const MascotRunnerInputs& inputs,
                           MascotRunnerCallbacks callbacks, const QString& semanticLabel, QWidget* parent)
    : QWidget(parent),
      services_(services),
      look_(look),
      model_(services.buddy, inputs, std::move(callbacks), randomOrUnseeded(services.random),
             bodyHitFor(look.character), mascotReduceMotion(services.motion, services.forceReduceMotion)),
      ticking_(services.tickers, [this](double dt) { onFrame(dt); }),
      postFrame_(*this, [this] { model_.reportRect(); }) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&runnerAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setAccessibleName(semanticLabel);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // An animation step leads to moved rather than update, so the rest of the strip is not
    // repainted with him.
    connect(&model_.actor(), &MascotActor::changed, this, &MascotRunner::moved);
    connect(&services_.buddy, &ActiveBuddy::changed, this, &MascotRunner::onPlace);
    if (services_.mouth) connect(services_.mouth, &buddy::BuddyMouth::changed, this, &MascotRunner::moved);
    if (services_.motion)
        connect(services_.motion, &platform::PlatformAppearance::changed, this, &MascotRunner::appearanceChanged);
    sync();
}

MascotRunner::~MascotRunner() {
    // Withdraws the strip under the same key the paints report with. The buddy object is held by
    // reference and called here, so it must outlive this view.
    services_.buddy.report(this, BuddySurface::strip, false);
}

QSize MascotRunner::sizeHint() const {
    return QSize(400, int(MascotRunnerModel::kStripHeight));
}

QPointF MascotRunner::stripOrigin() const {
    // In a view 50 taller than the band the origin is y = 50, so a click at view y 60 is band y
    // 10, and one above the band gets a negative y.
    return QPointF(0, height() - MascotRunnerModel::kStripHeight);
}

QRectF MascotRunner::paintedArea() const {
    const QRectF area = MascotRunnerPainter::paintedArea(model_, look_);
    return area.isEmpty() ? QRectF() : area.translated(stripOrigin());
}

void MascotRunner::setInputs(const MascotRunnerInputs& inputs) {
    model_.setInputs(inputs);
    sync();
    update();
}

void MascotRunner::setLook(const MascotRunnerLook& look) {
    // The target depends on the character alone, so a new outfit keeps the old one.
    if (look.character != look_.character) model_.setBodyHit(bodyHitFor(look.character));
    look_ = look;
    update();
}

void MascotRunner::appearanceChanged() {
    sync();
    update();
}

void MascotRunner::accessibilityPress() {
    model_.tap();
    moved();
}

void MascotRunner::sync() {
    // The setting goes in before the model is asked whether it ticks, so the answer is not given
    // for the old one.
    model_.setReduceMotion(mascotReduceMotion(services_.motion, services_.forceReduceMotion));
    ticking_.setAnimating(model_.ticking());
}

void MascotRunner::onFrame(double dt) {
    model_.frame(dt);
    moved();
}

void MascotRunner::moved() {
    repaint_.moveTo(paintedArea());
    ticking_.setInterval(model_.frameInterval());
}

// The model hears of the new place first, and the steps after it read what that changed. The
// queued call has this view as its context, so Qt drops it if the view is destroyed before it
// runs.
void MascotRunner::onPlace() {
    model_.placeChanged();
    // Told inside the place's notification, the arrival waits until it is over.
    if (model_.hasDeferredWork())
        QMetaObject::invokeMethod(
            this, [this] { model_.runDeferredWork(); }, Qt::QueuedConnection);
    if (model_.reduceMotion()) postFrame_.request();
    moved();
}

void MascotRunner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model gets the band's fixed height, not the view's; extra height only moves the origin
    // down.
    model_.layout(QSizeF(width(), MascotRunnerModel::kStripHeight), stripOrigin());
    if (model_.reduceMotion()) postFrame_.request();
}

void MascotRunner::paintEvent(QPaintEvent*) {
    // Each paint tells the buddy object whether the strip shows him. This comes before the canvas
    // is opened, so nothing the report sets off directly runs with a painter active on the view.
    services_.buddy.report(this, BuddySurface::strip, !model_.hidden());
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.translate(stripOrigin());
    painter_.paint(canvas, model_, look_, services_.mouth ? services_.mouth->shapeNow() : std::nullopt);
    canvas.end();
    postFrame_.painted();
}

bool MascotRunner::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
        case QEvent::TouchCancel:
            cancelPress();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void MascotRunner::cancelPress() {
    // Hiding or deactivating the window with no press under way changes nothing.
    if (!model_.pressActive()) return;
    velocity_.reset();
    model_.cancel(kMouse);
    moved();
}

RunnerPointer MascotRunner::pointerOf(const QMouseEvent& event) const {
    const QPointF view = event.position();
    return {.id = kMouse, .local = stripPoint(view), .window = mapTo(window(), view)};
}

void MascotRunner::mousePressEvent(QMouseEvent* event) {
    const RunnerPointer pointer = pointerOf(*event);
    if (event->button() == Qt::RightButton) {
        if (model_.hits(pointer.local)) model_.secondaryClick(pointer.local);
        return;
    }
    const bool wasActive = model_.pressActive();
    // The flag is true only when left is the sole button down: pressing middle while left is held
    // makes it false.
    model_.press(pointer, event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton);
    // Velocity tracking starts only when this event began the press, so a second button during a
    // carry does not wipe the samples gathered so far.
    if (model_.pressActive() && !wasActive) {
        velocity_.emplace();
        velocity_->add(double(event->timestamp()), pointer.local);
        moved();
    } else if (!model_.hits(pointer.local)) {
        // A press beside him is handed on to the parent widget.
        event->ignore();
    }
}

void MascotRunner::mouseMoveEvent(QMouseEvent* event) {
    const RunnerPointer pointer = pointerOf(*event);
    if (velocity_) velocity_->add(double(event->timestamp()), pointer.local);
    const bool wasLifted = model_.lifted();
    model_.move(pointer);
    // Other moves ask for no repaint here; only the start or end of a carry does.
    if (model_.lifted() != wasLifted) moved();
}

void MascotRunner::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of another button leaves a press with the left one running.
    if (event->button() != Qt::LeftButton) return;
    const RunnerPointer pointer = pointerOf(*event);
    QPointF velocity;
    if (velocity_) {
        // The release point is sampled before the estimate, so the throw includes the last stretch
        // of the movement. Without a tracked press the velocity stays zero.
        velocity_->add(double(event->timestamp()), pointer.local);
        velocity = velocity_->estimate();
    }
    velocity_.reset();
    model_.release(pointer, velocity);
    moved();
}

}  // namespace zivo::buddy_stage
