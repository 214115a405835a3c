/*
 * Parses both texts with the same rules and compares the results, so different wordings agree when
 * they lead to the same action.
 */
#include "host/services/voice/command_action.h"

#include "backend/mac_actions/command_parser.h"

namespace zivo::host {

bool sameDesktopAction(const QString& command, const QString& said) {
    const auto asCommand = mac_actions::parse(command.toStdString());
    const auto asSaid = mac_actions::parse(said.toStdString());
    if (!asCommand || !asSaid) return false;
    // A macAction decides alone; steps count only without one, and empty steps never agree.
    if (asCommand->macAction) return asCommand->macAction == asSaid->macAction;
    return !asCommand->steps.empty() && asCommand->steps == asSaid->steps;
}

}  // namespace zivo::host
