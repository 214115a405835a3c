/*
 * Holds the small widgets and helpers that the mail room's cards are built from. The two widgets
 * only override painting, so a label's stored text stays whole however little of it is drawn. The
 * collapsible block wires its own toggle; its caller keeps just the returned subtitle label to
 * change later.
 */
#include "app/mail/views/mail_room_parts.h"

#include "app/ui/label.h"

#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::mail {

OneLine::OneLine(const QString& text, QWidget* parent, bool bold) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    if (bold) {
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }
    // With an ignored width policy the layout disregards the full text's length, so a long line
    // can't widen the room; paintEvent() cuts it to whatever width results.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
}

void OneLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // simplified() turns line breaks and runs of spaces into single spaces, so text of several
    // lines still paints as one.
    const QString shown = fontMetrics().elidedText(text().simplified(), Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

Dot::Dot(QColor colour, int side, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedSize(side, side);
}

void Dot::paintEvent(QPaintEvent*) {
    // An invalid colour draws nothing, while the fixed size still takes up the space.
    if (!colour_.isValid()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

QLabel* makeCollapsible(QWidget* block, const QString& title, const QString& subtitle, const QString& name,
                        QWidget* content, bool open, std::function<void(bool)> toggled) {
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* toggle = new QToolButton(block);
    toggle->setObjectName(name);
    toggle->setText(title);
    toggle->setCheckable(true);
    toggle->setChecked(open);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    toggle->setAutoRaise(true);
    // A long title is cut rather than widening a narrow room.
    toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont bold = toggle->font();
    bold.setBold(true);
    toggle->setFont(bold);
    column->addWidget(toggle);
    QLabel* sub = ui::label(subtitle, {.colour = kRoomGrey}, block);
    sub->setVisible(!subtitle.isEmpty());
    column->addWidget(sub);
    // The block becomes the owner of `content` here. setParent() hides a widget, so the visibility
    // has to be set after it.
    content->setParent(block);
    content->setVisible(open);
    column->addWidget(content);
    // Connected after setChecked(open), so the first state does not call `toggled`; only later
    // changes do.
    QObject::connect(toggle, &QToolButton::toggled, block, [toggle, content, toggled](bool now) {
        toggle->setArrowType(now ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(now);
        if (toggled) toggled(now);
    });
    return sub;
}

Json change(const char* key, Json value) {
    Json out = Json::object();
    out[key] = std::move(value);
    return out;
}

}  // namespace zivo::mail
