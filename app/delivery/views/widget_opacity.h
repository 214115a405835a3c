#pragma once

class QWidget;

namespace zivo::delivery {

// Fades `widget` to `opacity`. Fully opaque parts carry no effect: Qt paints
// effects offscreen, which costs a pass and drops them from grabs of the card.
void setWidgetOpacity(QWidget* widget, double opacity);

}  // namespace zivo::delivery
