#include "app/ui/button.h"

#include "app/ui/fonts.h"

#include <QPushButton>

namespace zivo::ui {

QPushButton* button(const QString& text, const ButtonStyle& style, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    if (!style.name.isEmpty()) button->setObjectName(style.name);
    if (style.textIsName) button->setAccessibleName(text);
    if (style.kind == ButtonKind::filled) button->setProperty("filled", true);
    if (style.kind == ButtonKind::text) {
        button->setFlat(true);
        button->setProperty("flat", true);
    }
    if (style.pointingHand) button->setCursor(Qt::PointingHandCursor);
    if (style.fontSize > 0) button->setFont(roundedFont(style.fontSize, QFont::DemiBold));
    if (style.glyph != 0 && !materialIconFamily().isEmpty()) {
        const QColor colour =
            style.iconColour.isValid() ? style.iconColour : button->palette().color(QPalette::ButtonText);
        button->setIcon(glyphIcon(materialIconFamily(), style.glyph, colour, style.iconSize > 0 ? style.iconSize : 18,
                                  style.whenDisabled));
        if (style.iconSize > 0) button->setIconSize(QSize(style.iconSize, style.iconSize));
    }
    if (!style.sheet.isEmpty()) button->setStyleSheet(style.sheet);
    return button;
}

}  // namespace zivo::ui
