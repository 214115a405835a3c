#include "app/ui/label.h"

#include "app/ui/fonts.h"

#include <QLabel>

namespace zivo::ui {

QLabel* label(const QString& text, const LabelStyle& style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(style.wraps);
    label->setText(text);
    if (style.rounded) {
        label->setFont(roundedFont(style.pixelSize, style.weight));
    } else if (style.pixelSize > 0 || style.weight != QFont::Normal) {
        QFont font = label->font();
        if (style.pixelSize > 0) font.setPixelSize(style.pixelSize);
        font.setWeight(QFont::Weight(style.weight));
        label->setFont(font);
    }
    setLabelColour(label, style.colour);
    if (!style.name.isEmpty()) label->setObjectName(style.name);
    if (style.mostLines > 0) {
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * style.mostLines + 2);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return label;
}

void setLabelColour(QLabel* label, QColor colour) {
    QString sheet;
    if (colour.isValid())
        sheet = QStringLiteral("color: %1").arg(colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

QLabel* iconLabel(char16_t glyph, double size, QColor colour, QWidget* parent) {
    auto* label = new QLabel(QString(QChar(glyph)), parent);
    const QFont font = iconFont(size);
    label->setFont(font);
    label->setFixedSize(font.pixelSize(), font.pixelSize());
    label->setAlignment(Qt::AlignCenter);
    setLabelColour(label, colour);
    label->setAccessibleName(QString());
    return label;
}

}  // namespace zivo::ui
