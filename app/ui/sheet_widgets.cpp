/*
 * Draws icon font glyphs into icons and adds the row of answers to a sheet. The two functions are
 * independent and keep no state; the answer buttons are wired straight to the dialog's reject and
 * accept slots.
 */
#include "app/ui/sheet_widgets.h"

#include "app/ui/button.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace zivo::ui {

QIcon glyphIcon(const QString& family, char16_t glyph, QColor colour, int side, WhenDisabled whenDisabled) {
    // Twice the pixels at a pixel ratio of 2: side 18 gives a 36 by 36 pixmap, while the painter
    // below still works in 18 by 18 units.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(family);
    font.setPixelSize(side);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString(QChar(glyph)));
    painter.end();
    QIcon icon(pixmap);
    // Without a Disabled pixmap of its own, the icon gets a greyed one from the style.
    if (whenDisabled == WhenDisabled::same) icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

void addSheetAnswers(QDialog* dialog, QVBoxLayout* column, const QString& confirm, const QString& cancelKey,
                     const QString& confirmKey) {
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel =
        button(QStringLiteral("Cancel"), {.kind = ButtonKind::text, .name = cancelKey, .textIsName = true}, dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* yes = button(confirm, {.kind = ButtonKind::filled, .name = confirmKey, .textIsName = true}, dialog);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(yes);
    column->addLayout(actions);
}

}  // namespace zivo::ui
