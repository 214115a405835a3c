/*
 * Hands an action to the carrier set up for its kind, or answers it at once when there is none.
 * The kind picks a slot, the slot picks one of the stored carriers, and the answer callback moves
 * on to that carrier, which then owes the one answer.
 */
#include "host/services/desktop_control/zivo_mac_actions.h"

#include "channels/channel_values.h"
#include "host/services/desktop_control/rules/mac_action_kinds.h"

namespace zivo::host::desktop_control {

// An action without a kind is treated as one whose kind is the empty text.
void ZivoMacActions::perform(const engine::EncodableMap& action, Answer result) const {
    const QString kind = channels::values::optionalTextField(action, "kind").value_or(QString());
    const Carrier* carrier = nullptr;
    // There is no default label, so a compiler that checks enum switches can point out a new slot
    // not handled here.
    switch (slotForKind(kind)) {
        case MacActionSlot::status:
            carrier = &carriers_.status;
            break;
        case MacActionSlot::runWorkflow:
            carrier = &carriers_.runWorkflow;
            break;
        case MacActionSlot::openFolder:
            carrier = &carriers_.openFolder;
            break;
        case MacActionSlot::appActions:
            carrier = &carriers_.appActions;
            break;
        case MacActionSlot::webSearch:
            carrier = &carriers_.webSearch;
            break;
        case MacActionSlot::openUrl:
            carrier = &carriers_.openUrl;
            break;
        case MacActionSlot::unsupported:
            break;
    }
    // Two cases meet here: no slot for the kind, or a slot whose carrier is empty. Calling an
    // empty std::function would throw.
    if (carrier == nullptr || !*carrier) {
        result(answer(false, QString::fromUtf8(kUnsupportedActionSentence)));
        return;
    }
    (*carrier)(kind, action, std::move(result));
}

engine::EncodableMap ZivoMacActions::answer(bool success, const QString& message) {
    return engine::EncodableMap{{"success", success}, {"message", message}};
}

}  // namespace zivo::host::desktop_control
