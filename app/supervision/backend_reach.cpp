#include "app/supervision/backend_reach.h"

namespace zivo::supervision {

BackendReach backendReach(const ReachInputs& inputs) {
    BackendReach reach;
    if (inputs.portTaken) {
        // Whatever holds the port is never sent the user's requests.
        reach.refusal = *inputs.portTaken;
        reach.absence = *inputs.portTaken;
        return reach;
    }
    const bool running = inputs.mode == BackendMode::child || inputs.mode == BackendMode::launchd ||
                         inputs.mode == BackendMode::external;
    reach.serving = running && !inputs.dataProblem;
    // Only a start under way, or a backend thought running, whose end the
    // helper is about to hear and act on, makes a new try worth it.
    if (inputs.underWay || running) {
        reach.absence = QStringLiteral(
            "The background helper isn’t running right now, so nothing was done. Try again in a moment.");
        return reach;
    }
    reach.absence = QStringLiteral("The background helper isn’t running, so nothing was done.");
    if (inputs.diskFull) {
        reach.absence += u' ' + *inputs.diskFull;
        return reach;
    }
    if (inputs.lastError) reach.absence += QStringLiteral(" It stopped with: “%1”.").arg(*inputs.lastError);
    reach.absence += QStringLiteral(" See “API keys & background helper” in the Voice room.");
    return reach;
}

}  // namespace zivo::supervision
