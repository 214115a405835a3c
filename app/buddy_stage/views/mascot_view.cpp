/*
 * Shows one looping buddy as a fixed-size widget that can also act as a button. Settings,
 * appearance and the shared place all lead to syncMotion(), which reports whether the view shows
 * and picks between the still pose and a running ticker. Painting and taps both depend on the same
 * shows_ flag.
 */
#include "app/buddy_stage/views/mascot_view.h"

#include "app/buddy_stage/mascot_reduce_motion.h"
#include "app/buddy_stage/mascot_view_rules.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zivo::buddy_stage {

namespace {

using buddy::MascotState;

// Screen readers see a picture, or a button when the view takes taps; the
// drawing below is one whole.
QAccessibleInterface* mascotViewAccessible(const QString& className, QObject* object) {
    // Null for other classes leaves them to the remaining accessibility factories; the name check
    // also makes the cast below valid.
    if (className != QLatin1String("zivo::buddy_stage::MascotView") || !object || !object->isWidgetType())
        return nullptr;
    auto* view = static_cast<MascotView*>(object);
    return new QAccessibleWidget(view, view->tappable() ? QAccessible::Button : QAccessible::Graphic);
}

void installAccessibleFactory() {
    // The static local runs the installation once per process, however many views are made.
    static const bool installed = [] {
        QAccessible::installFactory(&mascotViewAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace

MascotView::MascotView(const Services& services, MascotViewSettings settings, QWidget* parent)
    : QWidget(parent),
      services_(services),
      settings_(std::move(settings)),
      actor_(settings_.state),
      ticking_(services.tickers, [this](double dt) { actor_.tick(dt); }) {
    installAccessibleFactory();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&actor_, &MascotActor::changed, this, qOverload<>(&QWidget::update));
    // Every state loops in this view; its cues mean nothing here.
    actor_.onComplete = [this](MascotState done) {
        // A finished state is played again only while it is still the actor's state, so a late
        // completion cannot replace a newer one.
        if (done == actor_.state()) actor_.play(done, true, true);
    };
    connect(&services_.buddy, &ActiveBuddy::changed, this, &MascotView::onPlace);
    if (services_.motion)
        connect(services_.motion, &platform::PlatformAppearance::changed, this, &MascotView::appearanceChanged);
    // Must be set before applySettings(), because syncMotion() reports this value and animates by
    // it.
    shows_ = inAppBuddyMayShow(services_.buddy);
    applySettings();
}

MascotView::~MascotView() {
    // The place is held under this pointer, so it is withdrawn before the view goes.
    services_.buddy.report(this, BuddySurface::inApp, false);
}

buddy::MascotLayout MascotView::layout() const {
    return mascotViewLayout(settings_.state, settings_.signText, settings_.layout);
}

QSize MascotView::sizeHint() const {
    const QSizeF size = mascotViewSize(layout(), settings_.height);
    return {int(std::lround(size.width())), int(std::lround(size.height()))};
}

void MascotView::setSettings(MascotViewSettings settings) {
    // Compared before the move below overwrites the old settings.
    const bool newState = settings.state != settings_.state;
    settings_ = std::move(settings);
    // With reduced motion the new state is not played; syncMotion() keeps the static pose, and the
    // state waits in settings_ until motion returns.
    if (newState && !mascotReduceMotion(services_.motion, services_.forceReduceMotion || settings_.still))
        actor_.play(settings_.state);
    applySettings();
}

void MascotView::appearanceChanged() {
    syncMotion();
    update();
}

void MascotView::applySettings() {
    setAccessibleName(mascotViewLabel(settings_.signText, settings_.semanticLabel));
    setCursor(tappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The size follows the layout, so a new state, sign or height can resize the view.
    setFixedSize(sizeHint());
    syncMotion();
    update();
}

// Brings the report, the actor and the ticker in line with shows_ and the motion setting. Calling
// it again is harmless to the pose: the static pose is played only if the actor is not in it yet.
void MascotView::syncMotion() {
    services_.buddy.report(this, BuddySurface::inApp, shows_);
    if (mascotReduceMotion(services_.motion, services_.forceReduceMotion || settings_.still)) {
        ticking_.setAnimating(false);
        if (actor_.state() != MascotState::staticPose) actor_.play(MascotState::staticPose, false);
        return;
    }
    // Motion is allowed again: an actor left in the static pose goes back to the state the
    // settings ask for. If they ask for the static pose itself, nothing is played.
    if (actor_.state() == MascotState::staticPose && settings_.state != MascotState::staticPose)
        actor_.play(settings_.state, false);
    ticking_.setAnimating(shows_);
}

void MascotView::onPlace() {
    const bool shows = inAppBuddyMayShow(services_.buddy);
    // An unchanged answer stops here, so changes of place that do not concern this view cause no
    // report or repaint.
    if (shows == shows_) return;
    shows_ = shows;
    syncMotion();
    update();
}

void MascotView::paintEvent(QPaintEvent*) {
    if (!shows_) return;
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    const buddy::MascotLayout shownLayout = layout();
    const bool scene = mascotViewIsScene(settings_.state, settings_.signText);
    // A scene without sign text passes an empty string, not none; outside a scene no sign is
    // passed at all.
    painter_.paint(canvas, QSizeF(size()), actor_,
                   {.character = settings_.character,
                    .emotion = settings_.emotion,
                    .layout = shownLayout,
                    .outfit = settings_.outfit,
                    .signText = scene ? std::optional<QString>(settings_.signText.value_or(QString())) : std::nullopt});
}

void MascotView::mousePressEvent(QMouseEvent* event) {
    // An ignored press travels on to the parent widget, so a view that takes no taps does not
    // swallow clicks.
    if (!tappable() || !shows_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
}

void MascotView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    // Releasing outside the view cancels the tap. The callback comes last, after pressed_ is
    // cleared, and no member is used after it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && settings_.onTap)
        settings_.onTap();
}

}  // namespace zivo::buddy_stage
