#pragma once

#include <QString>

namespace zivo::buddy {

// Moments of a timeline that the animation player announces.
enum class MascotEvent { stickyNoteSlapped, deliverySignShown };

QString mascotEventName(MascotEvent event);
// "MascotEvent.deliverySignShown"
QString toString(MascotEvent event);

}  // namespace zivo::buddy
