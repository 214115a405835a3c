#include "app/ui/chip.h"

#include "app/ui/workspace_colours.h"

#include <QColor>
#include <QPushButton>

namespace zivo::ui {

QPushButton* chip(const QString& text, bool chosen, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setProperty("chip", true);
    button->setChecked(chosen);
    return button;
}

QString chipStyle() {
    return QStringLiteral("QPushButton[chip=\"true\"]:checked { background: %1; color: white; border-color: %1; }")
        .arg(QColor::fromRgba(colour::kAccentPurple).name());
}

}  // namespace zivo::ui
