/*
 * Paints a label as an elided title on a rounded gradient pill and exposes that title to
 * accessibility tools. The first pill constructed registers a process-wide accessibility factory,
 * which then serves later pills too. Sizing and painting share the same padding and the label's
 * current font, so a pill laid out at its size hint shows its text whole, while a narrower one
 * shortens it with an ellipsis.
 */
#include "app/delivery/views/title_pill.h"

#include "app/ui/workspace_colours.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zivo::delivery {

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 6;
constexpr double kRadius = 20;

// A heading that reads its title.
class TitleAccessible final : public QAccessibleWidget {
public:
    explicit TitleAccessible(TitlePill* pill) : QAccessibleWidget(pill, QAccessible::Heading) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const TitlePill*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* titleAccessible(const QString& className, QObject* object) {
    // Returning null leaves the object to other factories. The name carries its namespaces because
    // Q_OBJECT records the qualified class name, so moving or renaming the class means changing
    // this string too.
    if (className != QLatin1String("zivo::delivery::TitlePill") || !object || !object->isWidgetType()) return nullptr;
    return new TitleAccessible(static_cast<TitlePill*>(object));
}
}  // namespace

TitlePill::TitlePill(QWidget* parent) : QLabel(parent) {
    // A function-local static runs its initialiser once, so further pills do not install the
    // factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&titleAccessible);
        return true;
    }();
    (void)factoryInstalled;
    // Painting draws the raw string, so markup in a title must stay literal here as well.
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    setFont(f);
}

QSize TitlePill::sizeHint() const {
    const QFontMetrics metrics(font());
    // The spare pixel leaves the text slightly more room than its advance: an advance of 100 gives
    // a width of 129, and painting then has 101 for it.
    return {metrics.horizontalAdvance(text()) + 2 * kPadX + 1, metrics.height() + 2 * kPadY};
}

void TitlePill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Capping at half the height keeps the ends round on low pills: a height of 32 gives 16, and
    // from 40 upwards the radius stays 20.
    const double radius = std::min(kRadius, box.height() / 2);
    QPainterPath pill;
    pill.addRoundedRect(box, radius, radius);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(ui::colour::kBrandStart));
    gradient.setColorAt(0.5, QColor::fromRgba(ui::colour::kBrandMid));
    gradient.setColorAt(1, QColor::fromRgba(ui::colour::kBrandEnd));
    painter.fillPath(pill, gradient);
    painter.setPen(Qt::white);
    painter.setFont(font());
    // The clamp covers widths below 28, where the padding alone would make the available width
    // negative.
    const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, std::max(0, width() - 2 * kPadX));
    painter.drawText(box.adjusted(kPadX, 0, -kPadX, 0), Qt::AlignCenter, shown);
}

}  // namespace zivo::delivery
