#pragma once

#include <QString>

#include <optional>

namespace zivo::host {

// Making way for another application: while active, the main window and the
// buddy strip stay at the normal level. It decides when to float again;
// the main window carries the decisions out. Times are system uptime in seconds.
struct ZivoStepAside {
    // Without the target ever in front, the windows float again after this.
    static constexpr double giveUpSeconds = 8.0;

    enum class Decision { stay, back, permissionGranted };

    bool active = false;
    // The application being brought forward; none means any other will do.
    std::optional<QString> target;
    // The permission the user was sent to grant.
    std::optional<QString> permission;
    bool targetSeen = false;
    bool leftZivo = false;
    bool sawDenied = false;
    double startedAt = 0;

    // A new step-aside replaces any in force; an empty target counts as none.
    void begin(const std::optional<QString>& newTarget, const std::optional<QString>& newPermission, double now);

    // An application came to the front: the host itself, or another one
    // with its identifier (none when it is unknown).
    Decision frontmost(const std::optional<QString>& identifier, bool isHost, double now);

    // The poll's give-up rule.
    Decision giveUp(double now);

    // The poll's permission rule, with the permission service's quick answer
    // (none when it cannot tell). Only a change from denied to granted ends it.
    Decision permissionAnswer(std::optional<bool> granted);

    // An application ended.
    Decision terminated(const std::optional<QString>& identifier);
};

}  // namespace zivo::host
