/*
 * Turns the host's reply to a listening switch into one status sentence, chosen by the kind of
 * answer and by the direction of the switch.
 */
#include "app/assistant/voice_switch_failure.h"

namespace zivo::assistant {

QString voiceSwitchFailure(bool on, const std::optional<HostAnswer>& answer) {
    if (answer && answer->kind == HostAnswer::Kind::NotImplemented) {
        return on ? QStringLiteral("Zivo’s voice service isn’t running, so Zivo can’t listen.")
                  : QStringLiteral("Zivo’s voice service isn’t running, so there was nothing to stop.");
    }
    if (answer && answer->kind == HostAnswer::Kind::Error && !answer->message.trimmed().isEmpty()) {
        QString reason = answer->message.trimmed();
        // A reason "Mic busy" becomes "Mic busy." while "Denied!" keeps its own mark.
        if (!reason.endsWith(u'.') && !reason.endsWith(u'!') && !reason.endsWith(u'?')) reason += u'.';
        return (on ? QStringLiteral("Listening didn’t start: ") : QStringLiteral("Listening didn’t stop: ")) + reason;
    }
    // An error with a blank message also ends here, since it gives no reason to quote.
    return on ? QStringLiteral("Zivo couldn’t reach its voice service, so listening didn’t start.")
              : QStringLiteral("Zivo couldn’t reach its voice service, so listening didn’t stop.");
}

}  // namespace zivo::assistant
