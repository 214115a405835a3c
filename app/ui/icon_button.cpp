#include "app/ui/icon_button.h"

#include "app/ui/sheet_widgets.h"

#include <QToolButton>

namespace zivo::ui {

QToolButton* iconButton(const QString& family, char16_t glyph, const QString& tip, QColor colour, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    if (family.isEmpty()) {
        button->setText(tip);
        return button;
    }
    if (!colour.isValid()) colour = button->palette().color(QPalette::ButtonText);
    button->setIcon(glyphIcon(family, glyph, colour, 18));
    return button;
}

}  // namespace zivo::ui
