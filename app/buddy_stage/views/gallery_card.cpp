/*
 * A card stacks a buddy view above a label at a fixed size worked out once, and turns a left press
 * and release on itself into a tap. The flow wraps such cards into centred rows; one routine both
 * measures and moves them, so the height it reports matches the layout it makes.
 */
#include "app/buddy_stage/views/gallery_card.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zivo::buddy_stage {

namespace {

constexpr double kBoxWidth = 0.8;
constexpr int kPadSide = 8;
constexpr int kPadTop = 8;
constexpr int kPadBottom = 6;
constexpr int kLabelGap = 4;
constexpr double kRadius = 16;
constexpr double kBackgroundOpacity = 0.5;
constexpr int kFlowGap = 12;
// The medium label style: small, a little heavier than body text.
constexpr int kLabelPixels = 12;

}  // namespace

GalleryCard::GalleryCard(const MascotView::Services& services, MascotViewSettings buddy, const QString& label,
                         double size, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    // The card's size overrides whatever height the caller's settings had, so it must be set
    // before they are moved into the view.
    buddy.height = size;
    view_ = new MascotView(services, std::move(buddy), this);
    label_ = new QLabel(label, this);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = label_->font();
    font.setPixelSize(kLabelPixels);
    font.setWeight(QFont::Medium);
    label_->setFont(font);
    // Children paint over the card; only the card takes the tap.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);

    const int box = int(std::lround(kBoxWidth * size));
    const int boxHeight = int(std::lround(size));
    const int labelHeight = label_->sizeHint().height();
    // The wider of buddy box and label decides. With size 100 the box is 80 wide, so a short label
    // gives a card 96 wide and 118 high plus the label's height.
    const int width = std::max(box, label_->sizeHint().width()) + 2 * kPadSide;
    setFixedSize(width, kPadTop + boxHeight + kLabelGap + labelHeight + kPadBottom);
    const QSize viewSize = view_->size();
    // The view may be larger or smaller than its box; it is centred either way, and then spills
    // evenly into the padding.
    view_->move((width - viewSize.width()) / 2, kPadTop + (boxHeight - viewSize.height()) / 2);
    label_->setGeometry(kPadSide, kPadTop + boxHeight + kLabelGap, width - 2 * kPadSide, labelHeight);
    if (onTap_) setCursor(Qt::PointingHandCursor);
}

QString GalleryCard::label() const {
    return label_->text();
}

void GalleryCard::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::AlternateBase);
    if (pressed_) fill = fill.darker(115);
    fill.setAlphaF(float(kBackgroundOpacity));
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    canvas.fillPath(card, fill);
    ripple_.paint(canvas, card, palette().color(QPalette::WindowText));
}

void GalleryCard::mousePressEvent(QMouseEvent* event) {
    // A card without an action never becomes pressed, which is why the release can call the action
    // without checking it.
    if (!onTap_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    ripple_.start(event->position());
    update();
}

void GalleryCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    // The pressed look is cleared before the action runs, and also when the pointer has left the
    // card or another button is released, where no tap follows.
    pressed_ = false;
    update();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
}

void GalleryFlow::add(GalleryCard* card) {
    card->setParent(this);
    cards_.push_back(card);
    updateGeometry();
    place(width(), true);
}

int GalleryFlow::heightForWidth(int width) const {
    return place(width, false);
}

QSize GalleryFlow::sizeHint() const {
    // Four cards to a row unless the owner gives another width.
    int width = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(cards_.size(), 4); ++i)
        width += cards_[i]->width() + (i > 0 ? kFlowGap : 0);
    // Four cards 96 wide hint at 4 * 96 + 3 * 12 = 420; the height is then measured for that
    // width. With no cards both are 0.
    return {width, place(width, false)};
}

void GalleryFlow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(width(), true);
}

int GalleryFlow::place(int width, bool move) const {
    int y = 0;
    std::size_t start = 0;
    while (start < cards_.size()) {
        // As many cards as fit, at least one.
        std::size_t end = start + 1;
        int rowWidth = cards_[start]->width();
        // In a width of 300, cards 96 wide give 96, then 204; a third would need 312, so the row
        // holds two and starts at x = 48.
        while (end < cards_.size() && rowWidth + kFlowGap + cards_[end]->width() <= width)
            rowWidth += kFlowGap + cards_[end++]->width();
        int rowHeight = 0;
        int x = (width - rowWidth) / 2;
        for (std::size_t i = start; i < end; ++i) {
            // A card wider than the flow would get a negative x; it starts at the left edge
            // instead.
            if (move) cards_[i]->move(std::max(0, x), y);
            x += cards_[i]->width() + kFlowGap;
            rowHeight = std::max(rowHeight, cards_[i]->height());
        }
        // The gap goes only between rows, so the returned height has none after the last.
        y += rowHeight + (end < cards_.size() ? kFlowGap : 0);
        start = end;
    }
    return y;
}

}  // namespace zivo::buddy_stage
