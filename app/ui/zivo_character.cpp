/*
 * Shows the companion painter's picture in a fixed-size widget: `setState` hands the two flags to
 * the painter, renews the accessible name from its label and schedules a repaint.
 */
#include "app/ui/zivo_character.h"

namespace zivo::ui {

ZivoCharacter::ZivoCharacter(QWidget* parent) : QWidget(parent) {
    setFixedSize(260, 190);
    setAccessibleName(painter_.label());
}

void ZivoCharacter::setState(bool listening, bool speaking) {
    if (listening == painter_.listening && speaking == painter_.speaking) return;
    painter_ = {listening, speaking};
    setAccessibleName(painter_.label());
    update();
}

void ZivoCharacter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter_.paint(painter, QSizeF(size()));
}

}  // namespace zivo::ui
