#pragma once

class QScrollArea;

namespace zivo::ui {

// Scrolls `scroll` so that a control inside it that takes the keyboard focus
// shows, however it got the focus (Tab alone is handled by the scroll area
// itself): a field focused as its screen opens, a dialog handing the focus
// back; it stays in view while the content grows or shrinks around it. A
// focus that comes with a mouse button held (a click, on something in sight)
// leaves the view where it is.
void keepFocusInView(QScrollArea* scroll);

}  // namespace zivo::ui
