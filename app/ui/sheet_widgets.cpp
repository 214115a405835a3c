#include "app/ui/sheet_widgets.h"

#include "app/ui/button.h"
#include "app/ui/label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace zivo::ui {

void setSheetText(QLabel* label, const QString& text) {
    label->setProperty("plain", text);
    const double lineHeight = label->property("lineHeight").toDouble();
    if (lineHeight <= 1.0) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return;
    }
    label->setTextFormat(Qt::RichText);
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    label->setText(QStringLiteral("<div style=\"line-height: %1%;\">%2</div>").arg(qRound(lineHeight * 100)).arg(html));
}

QLabel* sheetText(const QString& text, double pixelSize, int weight, QColor colour, double lineHeight,
                  QWidget* parent) {
    QLabel* label = ui::label(
        QString(), {.pixelSize = qMax(1, qRound(pixelSize)), .weight = weight, .colour = colour, .rounded = true},
        parent);
    label->setProperty("lineHeight", lineHeight);
    setSheetText(label, text);
    return label;
}

QIcon glyphIcon(const QString& family, char16_t glyph, QColor colour, int side, WhenDisabled whenDisabled) {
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
    if (whenDisabled == WhenDisabled::same) icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

QLabel* glyphLabel(const QString& family, char16_t glyph, QColor colour, int side, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(glyphIcon(family, glyph, colour, side).pixmap(side, side));
    label->setFixedSize(side, side);
    return label;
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
