/*
 * Tracks one step-aside from begin until a decision other than stay, which clears active. Events
 * and polls feed it separately, and once it is inactive they all answer stay until the next begin.
 */
#include "host/services/window/rules/step_aside.h"

namespace zivo::host {

void ZivoStepAside::begin(const std::optional<QString>& newTarget, const std::optional<QString>& newPermission,
                          double now) {
    active = true;
    target = newTarget && !newTarget->isEmpty() ? newTarget : std::nullopt;
    permission = newPermission;
    targetSeen = false;
    leftZivo = false;
    sawDenied = false;
    startedAt = now;
}

ZivoStepAside::Decision ZivoStepAside::frontmost(const std::optional<QString>& identifier, bool isHost, double now) {
    if (!active) {
        return Decision::stay;
    }
    if (!isHost) {
        leftZivo = true;
        // With a target, an unknown or different application does not count as seen; without one,
        // any other application does.
        if (target && (!identifier || *identifier != *target)) {
            return Decision::stay;
        }
        targetSeen = true;
        return Decision::stay;
    }
    // Coming back early does not end it: begun at 100 with the target unseen, the host in front at
    // 108 stays, and at 108.1 it goes back.
    if (targetSeen || now - startedAt > giveUpSeconds) {
        active = false;
        return Decision::back;
    }
    return Decision::stay;
}

ZivoStepAside::Decision ZivoStepAside::giveUp(double now) {
    // Once the target has been seen, time alone no longer ends the step-aside.
    if (active && !targetSeen && now - startedAt > giveUpSeconds) {
        active = false;
        return Decision::back;
    }
    return Decision::stay;
}

ZivoStepAside::Decision ZivoStepAside::permissionAnswer(std::optional<bool> granted) {
    if (!active || !permission || !granted) {
        return Decision::stay;
    }
    if (!*granted) {
        sawDenied = true;
        return Decision::stay;
    }
    // A permission already granted at the first answer changes nothing, since no denial came
    // before it.
    if (sawDenied) {
        active = false;
        return Decision::permissionGranted;
    }
    return Decision::stay;
}

ZivoStepAside::Decision ZivoStepAside::terminated(const std::optional<QString>& identifier) {
    // The target's end counts even if it never came to the front.
    if (active && target && identifier && *identifier == *target) {
        active = false;
        return Decision::back;
    }
    return Decision::stay;
}

}  // namespace zivo::host
