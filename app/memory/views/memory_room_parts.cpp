#include "app/memory/views/memory_room_parts.h"

#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/workspace_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::memory::room {

QColor rgb(QRgb value) {
    return QColor::fromRgba(value);
}

QString tint(QRgb colour, int alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour)).arg(alpha);
}

QLabel* text(const QString& content, double size, int weight, QColor colour, QWidget* parent) {
    QLabel* label = ui::sheetText(content, size, weight, colour, 1.0, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* greyLine(const QString& content, const QString& key) {
    QLabel* label = text(content, 12, QFont::Normal, rgb(ui::colour::kGrey));
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

GlassCard::GlassCard(QWidget* parent, const QString& key) : QFrame(parent) {
    setObjectName(key.isEmpty() ? QStringLiteral("memory-card") : key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);
}

QVBoxLayout* GlassCard::column() const {
    return static_cast<QVBoxLayout*>(layout());
}

void GlassCard::paintEvent(QPaintEvent*) {
    const bool dark = ui::darkPalette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 30) : QColor(255, 255, 255, 230), 1));
    painter.setBrush(dark ? QColor(255, 255, 255, 18) : QColor(255, 255, 255, 175));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}

QPushButton* button(const QString& key, const QString& label, ui::ButtonKind kind, char16_t icon, QColor colour) {
    return ui::button(label, {.kind = kind, .name = key, .glyph = icon, .iconColour = colour, .textIsName = true});
}

QPushButton* chip(const QString& key, const QString& label, bool selected) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setCheckable(true);
    b->setChecked(selected);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; "
                                    "padding: 4px 12px; background: transparent; }"
                                    "QPushButton:checked { background: %2; border-color: %3; }"
                                    "QPushButton:focus { border: 2px solid %3; }")
                         .arg(tint(ui::colour::kGrey, 110), tint(ui::colour::kAccentPurple, 60),
                              tint(ui::colour::kAccentPurple, 160)));
    return b;
}

void lineUp(QWidget* holder, std::initializer_list<QWidget*> widgets, int stretchAt) {
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    int index = 0;
    for (QWidget* w : widgets) layout->addWidget(w, index++ == stretchAt ? 1 : 0);
    if (stretchAt < 0) layout->addStretch(1);
}

QWidget* row(std::initializer_list<QWidget*> widgets, int stretchAt) {
    auto* holder = new QWidget;
    lineUp(holder, widgets, stretchAt);
    return holder;
}

QLabel* dot(const QString& key, QColor colour, const QString& tip) {
    auto* label = new QLabel;
    if (!key.isEmpty()) label->setObjectName(key);
    label->setFixedSize(9, 9);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colour.name()));
    label->setToolTip(tip);
    return label;
}

}  // namespace zivo::memory::room
