/*
 * Builds the parentless slider and slider row that cards put into their own layouts, and a text
 * key made from an outfit, a character and a size.
 */
#include "app/my_buddy/views/my_buddy_card_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace zivo::my_buddy {

QSlider* stepSlider(const QString& name, int steps) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    // Both ends count, so steps = 10 gives eleven positions, 0 to 10.
    slider->setRange(0, steps);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

QWidget* sliderRow(QLabel* title, QSlider* slider, QLabel* value) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    column->addWidget(title);
    auto* across = new QHBoxLayout;
    across->addWidget(slider, 1);
    // The minimum width keeps the slider's length steady while short values change beside it.
    value->setMinimumWidth(52);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    across->addWidget(value);
    column->addLayout(across);
    return row;
}

QString outfitKey(buddy::MascotCharacter character, const buddy::Outfit& outfit, int size) {
    // For the boy at size 84 the key ends in "/boy84".
    return outfit.toString() +
           (character == buddy::MascotCharacter::boy ? QStringLiteral("/boy") : QStringLiteral("/girl")) +
           QString::number(size);
}

}  // namespace zivo::my_buddy
