/*
 * Gives the announced events their text names.
 */
#include "app/buddy/model/mascot_event.h"

namespace zivo::buddy {

QString mascotEventName(MascotEvent event) {
    switch (event) {
        case MascotEvent::stickyNoteSlapped:
            return QStringLiteral("stickyNoteSlapped");
        case MascotEvent::deliverySignShown:
            return QStringLiteral("deliverySignShown");
    }
    // Reached only by a value outside the enumerators, which takes the first event's name, so the
    // text is never empty.
    return QStringLiteral("stickyNoteSlapped");
}

QString toString(MascotEvent event) {
    return QStringLiteral("MascotEvent.") + mascotEventName(event);
}

}  // namespace zivo::buddy
