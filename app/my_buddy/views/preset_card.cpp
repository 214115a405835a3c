/*
 * Draws one selectable look as a button: the buddy, a title and an optional lock text in a column,
 * with a padlock floating above. The constructor builds the child widgets once and ends in
 * setState(), which later callers use to change selection and lock on the same card. look_ holds
 * the current state, and paintEvent() reads it to draw the highlight.
 */
#include "app/my_buddy/views/preset_card.h"

#include "app/my_buddy/views/screen_parts.h"
#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zivo::my_buddy {

PresetCard::PresetCard(const buddy_stage::MascotView::Services& services, Look look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Every card as tall as one with a two-line lock text, so the row is even.
    setFixedSize(look_.compact ? 90 : 104, look_.compact ? 156 : 176);
    setText(look_.title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 8, 6, 8);
    column->setSpacing(4);
    // The wrapper gives setState() one widget to fade without touching the title or the padlock.
    buddy_ = new QWidget;
    auto* stack = new QVBoxLayout(buddy_);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* view = new buddy_stage::MascotView(services, {.state = buddy::MascotState::idle,
                                                        .character = look_.character,
                                                        .outfit = look_.outfit,
                                                        .height = look_.compact ? 68.0 : 84.0});
    // The child widgets let mouse events through, so a press on them reaches the button.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(view, 0, Qt::AlignHCenter);
    column->addWidget(buddy_, 0, Qt::AlignHCenter);
    // The padlock is a child of the card and not of buddy_, so the fade does not reach it. It is
    // in no layout; setState() places it.
    padlock_ = new QLabel(this);
    padlock_->setPixmap(
        ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kLock, palette().color(QPalette::WindowText), 30)
            .pixmap(30, 30));
    padlock_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* title = ui::label(look_.title, {.pixelSize = 13, .weight = QFont::ExtraBold});
    title->setAlignment(Qt::AlignHCenter);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(title);
    lockText_ = ui::label(QString(), {.pixelSize = 11, .weight = QFont::Normal});
    lockText_->setProperty("muted", true);
    lockText_->setAlignment(Qt::AlignHCenter);
    lockText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(lockText_);
    column->addStretch(1);
    setState(look_.selected, look_.lock);
}

// Selection and lock are independent, so a card can be both. A lock with a value disables the
// button, which is what refuses clicks.
void PresetCard::setState(bool selected, std::optional<QString> lock) {
    look_.selected = selected;
    look_.lock = std::move(lock);
    const bool locked = look_.lock.has_value();
    setChecked(selected);
    setEnabled(!locked);
    lockText_->setText(look_.lock.value_or(QString()));
    lockText_->setVisible(locked);
    padlock_->setVisible(locked);
    // Centres the 30-pixel padlock: x is (104 - 30) / 2 = 37 on a normal card and 30 on a compact
    // one.
    padlock_->setGeometry(QRect(QPoint((width() - 30) / 2, 30), QSize(30, 30)));
    padlock_->raise();
    if (locked) {
        auto* fade = new QGraphicsOpacityEffect(buddy_);
        fade->setOpacity(0.35);
        // The widget owns its effect, and setting another one or nullptr deletes the one before.
        buddy_->setGraphicsEffect(fade);
    } else {
        buddy_->setGraphicsEffect(nullptr);
    }
    setToolTip(look_.lock.value_or(look_.title));
    setAccessibleName(locked ? look_.title + QStringLiteral(". ") + *look_.lock : look_.title);
    update();
}

void PresetCard::paintEvent(QPaintEvent*) {
    // Follows look_.selected and not isChecked(), so the highlight moves with setState() and not
    // with the click itself.
    if (!look_.selected) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Highlight);
    QColor fill = primary;
    fill.setAlphaF(0.16f);
    QPainterPath shape;
    // The 2-pixel pen is centred on the path, so an inset of 1 keeps the whole outline inside the
    // card.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(primary, 2));
    painter.drawPath(shape);
}

}  // namespace zivo::my_buddy
