/*
 * Judges a started process from its times and exit status alone, so it can be asked again as the
 * facts change.
 */
#include "host/services/desktop_control/rules/launch_outcome.h"

namespace zivo::host::desktop_control {

LaunchOutcome launchOutcome(const LaunchFacts& facts) {
    const bool waitOver = facts.secondsSinceStart >= kLaunchWaitSeconds;
    if (!facts.exitStatus) return waitOver ? LaunchOutcome::opening : LaunchOutcome::waiting;
    if (*facts.exitStatus != 0) return LaunchOutcome::failed;
    // A success 0.4 seconds old, 2 seconds after the start, still waits.
    return waitOver || facts.secondsSinceEnd >= kAfterHandOverSeconds ? LaunchOutcome::handedOver
                                                                      : LaunchOutcome::waiting;
}

}  // namespace zivo::host::desktop_control
