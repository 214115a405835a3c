/*
 * Picks the status icon by precedence: a success still being shown beats waiting for a reply,
 * which beats the plain bars. The memory dot is decided separately, so it can go with any symbol.
 */
#include "host/services/menu_bar/rules/status_icon.h"

namespace zivo::host::status_icon {

Choice choose(const std::optional<VoiceSnapshot>& voice, double uptime) {
    Choice choice;
    if (!voice) {
        return choice;
    }
    choice.memoryDot = voice->memoryState == QLatin1String("on");
    if (uptime < voice->succeededUntil) {
        choice.symbol = Symbol::finished;
    } else if (voice->waitingForReply && voice->enabled && (voice->conversation || voice->awake)) {
        choice.symbol = Symbol::working;
    } else {
        choice.symbol = voice->enabled || voice->responding ? Symbol::activeBars : Symbol::idleBars;
    }
    return choice;
}

}  // namespace zivo::host::status_icon
