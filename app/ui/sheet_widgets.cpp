#include "app/ui/sheet_widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>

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
    auto* label = new QLabel(parent);
    QFont font(QStringLiteral("ZivoRounded"));
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setWordWrap(true);
    label->setProperty("lineHeight", lineHeight);
    if (colour.isValid()) label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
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

QPushButton* sheetButton(const QString& label, ButtonKind kind, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setAccessibleName(label);
    if (kind == ButtonKind::filled) button->setProperty("filled", true);
    if (kind == ButtonKind::text) button->setProperty("flat", true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void addSheetAnswers(QDialog* dialog, QVBoxLayout* column, const QString& confirm, const QString& cancelKey,
                     const QString& confirmKey) {
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = sheetButton(QStringLiteral("Cancel"), ButtonKind::text, dialog);
    cancel->setObjectName(cancelKey);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* yes = sheetButton(confirm, ButtonKind::filled, dialog);
    yes->setObjectName(confirmKey);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(yes);
    column->addLayout(actions);
}

}  // namespace zivo::ui
