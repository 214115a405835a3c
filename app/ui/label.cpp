#include "app/ui/label.h"

#include <QLabel>

namespace zivo::ui {

QLabel* label(const QString& text, const LabelStyle& style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    if (style.pixelSize > 0 || style.weight != QFont::Normal) {
        QFont font = label->font();
        if (style.pixelSize > 0) font.setPixelSize(style.pixelSize);
        font.setWeight(QFont::Weight(style.weight));
        label->setFont(font);
    }
    if (style.colour.isValid()) label->setStyleSheet(QStringLiteral("color: %1").arg(style.colour.name()));
    if (!style.name.isEmpty()) label->setObjectName(style.name);
    return label;
}

}  // namespace zivo::ui
