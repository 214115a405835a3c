/*
 * Draws a row of selectable room pills that adapts to the width it gets. New pills or a new width
 * lead to relayout(), which picks a mode for the whole row and, if needed, replaces the row widget
 * with freshly built pills; a pill never changes its look in place. A click only reports the
 * room's id, and the selection moves when setPills() is called with it. In scroll mode the row
 * slides under a fading mask, and a delayed reveal() brings the selected pill to the middle.
 */
#include "app/home/views/room_pill_bar.h"

#include "app/ui/fonts.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace zivo::home {

namespace {

constexpr double kPillHeight = 28;
constexpr int kGap = 4;
constexpr int kScrollPadding = 10;

QFont pillFont(double size, bool selected) {
    return ui::roundedFont(size, selected ? QFont::Bold : QFont::Medium);
}

// Fades the scrolled row out at both edges.
class EdgeFade final : public QGraphicsEffect {
protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        {
            // DestinationIn keeps the row's colours and multiplies their opacity by the
            // gradient's. At 300 points wide the fade covers 18 at each side. The inner block ends
            // this painter before the pixmap is drawn.
            QPainter mask(&pixmap);
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            // The painter works in logical units: a pixmap 600 pixels wide at a ratio of 2 is
            // filled as 300.
            const double w = pixmap.width() / pixmap.devicePixelRatio();
            QLinearGradient fade(0, 0, w, 0);
            fade.setColorAt(0, Qt::transparent);
            fade.setColorAt(0.06, Qt::black);
            fade.setColorAt(0.94, Qt::black);
            fade.setColorAt(1, Qt::transparent);
            mask.fillRect(QRectF(0, 0, w, pixmap.height() / pixmap.devicePixelRatio()), fade);
        }
        painter->drawPixmap(offset, pixmap);
    }
};

// A horizontal scroll area that also scrolls with the vertical wheel.
class HorizontalScroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        // A sideways delta wins over a vertical one. A usual wheel notch of 120 moves the row by
        // 60, and the scroll bar keeps the result within its range.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 2);
        event->accept();
    }
};

}  // namespace

Badge::Badge(int count, bool selected, QWidget* parent) : QWidget(parent), count_(count), selected_(selected) {
    // Clicks on the badge have to reach the pill beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(int(std::ceil(widthFor(count))), 16);
}

double Badge::widthFor(int count) {
    // Text 12 wide gives 21, while text 6 wide would give 15 and is raised to 16, the badge's
    // height, so a short count sits in a circle.
    return std::max(16.0, RoomPillBar::measure(QString::number(count), 10, true) + 9);
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::GlassColours& c = ui::zivoTheme(this).glass;
    QColor fill, text;
    if (count_ > 0) {
        fill = c.primary;
        fill.setAlphaF(selected_ ? 0.9 : 0.75);
        text = Qt::white;
    } else {
        fill = c.onSurfaceVariant;
        fill.setAlphaF(ui::darkTheme(this) ? 0.2 : 0.14);
        text = c.onSurfaceVariant;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    painter.setPen(text);
    painter.setFont(pillFont(10, true));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(count_));
}

Pill::Pill(RoomPill pill, RoomPillMode mode, bool selected, QWidget* parent)
    : QAbstractButton(parent), pill_(std::move(pill)), mode_(mode), style_(styleOf(mode)), selected_(selected) {
    setObjectName(QStringLiteral("room-") + pill_.id);
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    // The painting reads selected_, not the button's checked state, so a click doesn't restyle the
    // pill.
    setChecked(selected);
    setFocusPolicy(Qt::TabFocus);
    const QString text = pillAccessibleText(pill_);
    setAccessibleName(text);
    // The tooltip stands in for a label that this mode leaves out.
    if (!showsLabel(style_, selected_)) setToolTip(text);
    if (pill_.count) {
        badge_ = new Badge(*pill_.count, selected_, this);
        badge_->setObjectName(QStringLiteral("room-") + pill_.id + QStringLiteral("-count"));
    }
    // The size has to be fixed before the badge is placed, since its position is counted back from
    // the right edge. Vertically it lands at (28 - 16) / 2 = 6.
    setFixedSize(sizeHint());
    if (badge_) badge_->move(width() - 1 - int(style_.padding) - badge_->width(), (height() - badge_->height()) / 2);
}

QSize Pill::sizeHint() const {
    // Measured as a row of one pill. Its own id is passed as the selection only when it is
    // selected, so the bold label is counted just then.
    const double w = estimatedWidth(mode_, {pill_}, selected_ ? pill_.id : QString(), &RoomPillBar::measure);
    return {int(std::ceil(w)), int(kPillHeight)};
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = ui::darkTheme(this);
    const ui::GlassColours& c = ui::zivoTheme(this).glass;
    QColor fill, border;
    if (selected_) {
        fill = c.primary;
        fill.setAlphaF(dark ? 0.34 : 0.14);
        border = c.primary;
        border.setAlphaF(dark ? 0.7 : 0.45);
    } else {
        fill = QColor::fromRgba(dark ? 0x14FFFFFF : 0x99FFFFFF);
        // The mask strips the accent's own alpha and puts in 0x29, 41 of 255, or about 16 percent.
        border =
            dark ? QColor::fromRgba(0x1FFFFFFF) : QColor::fromRgba((ui::colour::kAccentPurple & 0xFFFFFF) | 0x29000000);
    }
    if (underMouse() && !selected_) fill = fill.lighter(dark ? 130 : 103);
    // The half-point inset puts the one-point border on pixel centres. The outline is then 27 high
    // with a radius of 13.5, and the focus ring inside it 25 high with 12.5, so the two curves
    // stay parallel.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(c.primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.height() / 2 - 1, r.height() / 2 - 1);
    }

    double x = style_.padding + 0.5;
    if (style_.icons) {
        painter.setPen(selected_ ? c.primary : c.onSurfaceVariant);
        painter.setFont(ui::iconFont(15));
        painter.drawText(QRectF(x, 0, 15, height()), Qt::AlignCenter, QString(QChar(pill_.icon)));
        x += 15;
    }
    if (showsLabel(style_, selected_)) {
        // The gap belongs to the icon: with one, the label starts 20 points further right than
        // without.
        if (style_.icons) x += 5;
        const QFont font = pillFont(style_.fontSize, selected_);
        const double w = RoomPillBar::measure(pill_.label, style_.fontSize, selected_);
        painter.setPen(selected_ ? c.onSurface : c.onSurfaceVariant);
        painter.setFont(font);
        painter.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         pill_.label);
    }
}

RoomPillBar::RoomPillBar(std::function<void(const QString&)> onSelect, QWidget* parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), scroll_(new HorizontalScroll(this)) {
    setObjectName(QStringLiteral("room-bar"));
    // The pills are the Tab stops, not the strip that scrolls them.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps its own width and may grow wider than the viewport, which is what makes it
    // scroll.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    setFixedHeight(int(kPillHeight));
}

double RoomPillBar::measure(const QString& text, double fontSize, bool bold) {
    return QFontMetricsF(pillFont(fontSize, bold)).horizontalAdvance(text);
}

void RoomPillBar::setPills(std::vector<RoomPill> pills, const QString& selected) {
    const bool selectionMoved = selected != selected_;
    // Compared before the new pills are moved into place. The size check comes first because
    // std::equal reads as many old pills as there are new ones.
    const bool same = selected == selected_ && pills.size() == pills_.size() &&
                      std::equal(pills.begin(), pills.end(), pills_.begin(), [](const RoomPill& a, const RoomPill& b) {
                          return a.id == b.id && a.label == b.label && a.count == b.count && a.icon == b.icon;
                      });
    pills_ = std::move(pills);
    selected_ = selected;
    if (same) return;
    // Forced, because the contents differ even where the mode stays the same. It reads pills_ and
    // selected_, so both are set by now.
    relayout(true);
    if (selectionMoved) scheduleReveal();
}

void RoomPillBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scroll_->setGeometry(rect());
    relayout(false);
}

void RoomPillBar::relayout(bool force) {
    const RoomPillMode mode = modeFor(pills_, selected_, double(width()), &RoomPillBar::measure);
    const bool changed = mode != mode_;
    // A resize that leads to the same mode keeps the row as it is.
    if (!changed && !force && row_) return;
    mode_ = mode;

    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    const bool scrolling = mode == RoomPillMode::scroll;
    layout->setContentsMargins(scrolling ? kScrollPadding : 0, 0, scrolling ? kScrollPadding : 0, 0);
    layout->setSpacing(kGap);
    shown_.clear();
    for (const RoomPill& pill : pills_) {
        auto* drawn = new Pill(pill, mode, pill.id == selected_, row);
        // The id is copied, since pills_ can be replaced while this pill still exists.
        QObject::connect(drawn, &QAbstractButton::clicked, this, [this, id = pill.id] {
            if (onSelect_) onSelect_(id);
        });
        layout->addWidget(drawn, 0, Qt::AlignVCenter);
        shown_[pill.id] = drawn;
    }
    row->adjustSize();
    row->setFixedHeight(int(kPillHeight));
    // Read before the old row is taken out, as the range shrinks without it. takeWidget() hands
    // the row over to be deleted here, and gives null the first time.
    const int scrollValue = scroll_->horizontalScrollBar()->value();
    delete scroll_->takeWidget();
    scroll_->setWidget(row);
    row_ = row;
    if (scrolling) {
        if (!scroll_->viewport()->graphicsEffect()) scroll_->viewport()->setGraphicsEffect(new EdgeFade);
        scroll_->horizontalScrollBar()->setValue(scrollValue);
    } else {
        // The viewport owns its effect, so setting null also deletes the fade.
        scroll_->viewport()->setGraphicsEffect(nullptr);
        scroll_->horizontalScrollBar()->setValue(0);
    }
    if (changed) scheduleReveal();
}

void RoomPillBar::scheduleReveal() {
    // Waits for the event loop, so the new row has its geometry when the target is worked out.
    // With the bar as context, nothing runs once it is gone.
    QTimer::singleShot(0, this, [this] { reveal(); });
}

void RoomPillBar::reveal() {
    if (!isVisible() || mode_ != RoomPillMode::scroll) return;
    const auto it = shown_.find(selected_);
    if (it == shown_.end() || !it->second) return;
    QScrollBar* bar = scroll_->horizontalScrollBar();
    const QRect pill = it->second->geometry();
    // Centres the pill: a centre at 400 in a viewport of 300 gives 250. A centre at 40 gives -110,
    // which is clamped to the bar's minimum.
    const int target = std::clamp(pill.center().x() - scroll_->viewport()->width() / 2, bar->minimum(), bar->maximum());
    if (!revealAnimation_) {
        revealAnimation_ = new QPropertyAnimation(bar, "value", this);
        revealAnimation_->setDuration(200);
        revealAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    }
    // Stopped and restarted from the current value, so a second reveal continues from where the
    // first had got to.
    revealAnimation_->stop();
    revealAnimation_->setStartValue(bar->value());
    revealAnimation_->setEndValue(target);
    revealAnimation_->start();
}

}  // namespace zivo::home
