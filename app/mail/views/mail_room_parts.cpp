#include "app/mail/views/mail_room_parts.h"

#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/sheet_widgets.h"

#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::mail {

QLabel* plain(const QString& text, QWidget* parent, QColor colour, const QString& name) {
    return ui::label(text, {.colour = colour, .name = name}, parent);
}

QLabel* heading(const QString& text, QWidget* parent, int pixelSize) {
    return ui::label(text, {.pixelSize = pixelSize, .weight = QFont::Bold}, parent);
}

OneLine::OneLine(const QString& text, QWidget* parent, bool bold) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    if (bold) {
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
}

void OneLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QString shown = fontMetrics().elidedText(text().simplified(), Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

QLabel* twoLines(const QString& text, QWidget* parent) {
    QLabel* label = plain(text, parent);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

Dot::Dot(QColor colour, int side, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedSize(side, side);
}

void Dot::paintEvent(QPaintEvent*) {
    if (!colour_.isValid()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

QPushButton* textButton(const QString& text, const QString& name, QWidget* parent, char16_t icon) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    if (icon && !ui::materialIconFamily().isEmpty())
        button->setIcon(
            ui::glyphIcon(ui::materialIconFamily(), icon, button->palette().color(QPalette::ButtonText), 16));
    return button;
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
    QLabel* sub = plain(subtitle, block, kRoomGrey);
    sub->setVisible(!subtitle.isEmpty());
    column->addWidget(sub);
    content->setParent(block);
    content->setVisible(open);
    column->addWidget(content);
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
