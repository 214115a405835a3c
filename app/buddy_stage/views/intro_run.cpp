/*
 * Feeds progress, frame ticks and appearance changes into the intro's model, then lets settle
 * decide whether frames keep coming and whether work has to wait for a paint. The drawing goes to
 * the painter, which reads the same model, while the caption is drawn here on top. Work left for
 * after a paint runs through postFrame_ and settles again, so one round can ask for another.
 */
#include "app/buddy_stage/views/intro_run.h"

#include "app/buddy_stage/mascot_reduce_motion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>

namespace zivo::buddy_stage {

namespace {

constexpr double kCaptionLeft = 16;
constexpr double kCaptionRight = 90;
constexpr int kCaptionPixels = 14;

// The whole view as one progress bar: the caption names it, the progress is
// its value as a whole percentage.
class IntroRunAccessible final : public QAccessibleWidget {
public:
    explicit IntroRunAccessible(IntroRun* view) : QAccessibleWidget(view, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text kind) const override {
        const auto* view = static_cast<const IntroRun*>(widget());
        if (kind == QAccessible::Value) return view->model().accessibilityValue();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    // The cast rests on the class name and the widget check together; a null answer lets Qt go on
    // to its other factories.
    if (className == QLatin1String("zivo::buddy_stage::IntroRun") && object && object->isWidgetType())
        return new IntroRunAccessible(static_cast<IntroRun*>(object));
    return nullptr;
}

}  // namespace

IntroRun::IntroRun(const Services& services, double progress, buddy::MascotCharacter character, buddy::Outfit outfit,
                   const QString& caption, QWidget* parent)
    : QWidget(parent),
      services_(services),
      character_(character),
      outfit_(outfit),
      model_(progress, mascotReduceMotion(services.motion, services.forceReduceMotion)),
      ticking_(services.tickers, [this](double dt) { onFrame(dt); }),
      postFrame_(*this, [this] {
          model_.afterFrame();
          settle();
      }) {
    // A static initialiser runs once per process, so further intros do not install the factory
    // again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleFor);
        return true;
    }();
    (void)factoryInstalled;
    setFixedHeight(kHeight);
    // The accessible name is also the caption's store: paintEvent draws it from there, so a new
    // name changes both.
    setAccessibleName(caption);
    model_.onFinished = [this] { Q_EMIT finished(); };
    connect(&model_.actor(), &MascotActor::changed, this, qOverload<>(&QWidget::update));
    if (services_.motion)
        connect(services_.motion, &platform::PlatformAppearance::changed, this, &IntroRun::appearanceChanged);
    settle();
}

void IntroRun::setProgress(double progress) {
    model_.setProgress(progress);
    settle();
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, model_.accessibilityValue());
        QAccessible::updateAccessibility(&event);
    }
}

void IntroRun::setCaption(const QString& caption) {
    setAccessibleName(caption);
    update();
}

void IntroRun::appearanceChanged() {
    model_.setReduceMotion(mascotReduceMotion(services_.motion, services_.forceReduceMotion));
    settle();
    update();
}

void IntroRun::onFrame(double dt) {
    // No repaint is asked for here; it comes from the actor's changed signal, connected in the
    // constructor.
    model_.frame(dt);
    settle();
}

void IntroRun::settle() {
    ticking_.setAnimating(model_.ticking());
    if (model_.hasAfterFrameWork()) postFrame_.request();
}

bool IntroRun::dark() const {
    // Lightness runs from 0 to 255: a window of grey 32 counts as dark, one of grey 240 as light.
    return palette().color(QPalette::Window).lightness() < 128;
}

void IntroRun::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    model_.layout(width());
}

void IntroRun::paintRun(QPainter& canvas, QSizeF size) {
    // The painting's size is the track's layout, also where no resize came.
    model_.layout(size.width());
    painter_.paint(canvas, size, model_, dark(), character_, outfit_);
}

void IntroRun::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    paintRun(canvas, QSizeF(size()));
    // The caption, one line cut with an ellipsis, in the theme's small title.
    QFont font = this->font();
    font.setPixelSize(kCaptionPixels);
    font.setWeight(QFont::DemiBold);
    canvas.setFont(font);
    canvas.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font);
    // A view 400 wide leaves 400 - 16 - 90 = 294 for the caption; at 106 or less none is drawn.
    const double room = width() - kCaptionLeft - kCaptionRight;
    if (room > 0) {
        const QString line = metrics.elidedText(accessibleName(), Qt::ElideRight, room);
        canvas.drawText(QRectF(kCaptionLeft, 0, room, metrics.height()), Qt::AlignLeft | Qt::AlignTop, line);
    }
    // The painter is closed before postFrame_ hears of the paint, so that follow-up work does not
    // start while the canvas is open.
    canvas.end();
    postFrame_.painted();
}

}  // namespace zivo::buddy_stage
