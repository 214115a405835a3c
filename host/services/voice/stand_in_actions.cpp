/*
 * Calls the answer before perform returns, with success false whatever the action map holds.
 */
#include "host/services/voice/stand_in_actions.h"

namespace zivo::host {

void StandInDesktopActions::perform(const engine::EncodableMap&, std::function<void(engine::EncodableMap)> answer) {
    answer(engine::EncodableMap{{"success", false}, {"message", "That action isn’t supported yet."}});
}

}  // namespace zivo::host
