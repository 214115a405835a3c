/*
 * Builds the switch's text, with the missing microphone added after what the switch does.
 */
#include "app/home/hands_free_switch.h"

namespace zivo::home {

QString handsFreeSwitchText(bool microphoneMissing) {
    const QString does = QStringLiteral("Hands-free: say “Hi Zivo” any time");
    return microphoneMissing ? does + QStringLiteral(". No microphone was found: plug one in to use it.") : does;
}

}  // namespace zivo::home
