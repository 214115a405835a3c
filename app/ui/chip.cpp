/*
 * Makes push buttons marked with a "chip" property and supplies the rule that colours them while
 * checked. The rule finds them by that property.
 */
#include "app/ui/chip.h"

#include "app/ui/workspace_colours.h"

#include <QColor>
#include <QPushButton>

namespace zivo::ui {

QPushButton* chip(const QString& text, const ChipStyle& style, QWidget* parent) {
    // "Q&A" becomes "Q&&A", which Qt shows as "Q&A"; the accessible name below takes the undoubled
    // text.
    auto* button = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    if (!style.name.isEmpty()) button->setObjectName(style.name);
    button->setProperty("chip", true);
    button->setAccessibleName(text);
    button->setCheckable(style.checkable);
    // Ignored by Qt unless the button is checkable, so this follows setCheckable.
    button->setChecked(style.chosen);
    if (style.pointingHand) button->setCursor(Qt::PointingHandCursor);
    if (!style.sheet.isEmpty()) button->setStyleSheet(style.sheet);
    return button;
}

QString chipStyle() {
    return QStringLiteral("QPushButton[chip=\"true\"]:checked { background: %1; color: white; border-color: %1; }")
        .arg(QColor::fromRgba(colour::kAccentPurple).name());
}

}  // namespace zivo::ui
