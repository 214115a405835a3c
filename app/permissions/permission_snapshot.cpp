/*
 * Flattens the host's decoded status into one reading and answers the checklist's questions from
 * it: which required permissions are missing, what holds the user there, and how Accessibility can
 * be mended. The factory fills absent texts with defaults once, so the queries compare plain
 * strings. The Accessibility queries build on each other, and the order of their tests decides
 * which offer wins.
 */
#include "app/permissions/permission_snapshot.h"

#include <QStringList>

namespace zivo::permissions {

namespace {

const QString kUnknown = QStringLiteral("unknown");

// Returns a reference into `status`, so the result must not outlive it. Mail leaves the switch so
// that every path ends in a return.
const std::optional<QString>& stateIn(const channels::permissions::Status& status, ZivoPermission permission) {
    switch (permission) {
        case ZivoPermission::microphone:
            return status.microphone;
        case ZivoPermission::speech:
            return status.speech;
        case ZivoPermission::accessibility:
            return status.accessibility;
        case ZivoPermission::notifications:
            return status.notifications;
        case ZivoPermission::automation:
            return status.automation;
        case ZivoPermission::mail:
            break;
    }
    return status.mail;
}

}  // namespace

PermissionSnapshot PermissionSnapshot::of(const channels::permissions::Status& status) {
    PermissionSnapshot snapshot;
    for (const ZivoPermission permission : kAllPermissions) {
        snapshot.states[permission] = stateIn(status, permission).value_or(kUnknown);
    }
    snapshot.accessibilityTrusted = status.trusted;
    snapshot.probe = status.probe.value_or(QStringLiteral("other"));
    snapshot.everTrusted = status.everTrusted;
    snapshot.signatureChanged = status.signatureChanged;
    snapshot.locationKind = status.locationKind.value_or(kUnknown);
    return snapshot;
}

// A snapshot built without the factory has an empty map; its states then read "unknown" too.
QString PermissionSnapshot::state(ZivoPermission permission) const {
    const auto it = states.find(permission);
    return it == states.end() ? kUnknown : it->second;
}

bool PermissionSnapshot::granted(ZivoPermission permission) const {
    return state(permission) == u"granted";
}

bool PermissionSnapshot::deniedBefore(ZivoPermission permission) const {
    const QString value = state(permission);
    return value == u"denied" || value == u"restricted";
}

std::vector<ZivoPermission> PermissionSnapshot::missing() const {
    std::vector<ZivoPermission> out;
    for (const ZivoPermission permission : kAllPermissions) {
        if (isRequired(permission) && !granted(permission)) out.push_back(permission);
    }
    return out;
}

bool PermissionSnapshot::microphoneMissing() const {
    return state(ZivoPermission::microphone) == u"noDevice";
}

// With hands-free on, "denied", "restricted" and "notDetermined" hold the user; "noDevice" and
// "unknown" do not.
std::vector<ZivoPermission> PermissionSnapshot::holding(const FeaturesOn& features) const {
    std::vector<ZivoPermission> out;
    const QString microphone = state(ZivoPermission::microphone);
    const bool grantable = deniedBefore(ZivoPermission::microphone) || microphone == u"notDetermined";
    if (features.handsFree && grantable) out.push_back(ZivoPermission::microphone);
    return out;
}

// The state is part of the key, so going from "notDetermined" to "denied" gives a new key and an
// older dismissal no longer matches.
QString PermissionSnapshot::holdKey(const FeaturesOn& features) const {
    QStringList parts;
    for (const ZivoPermission permission : holding(features)) {
        parts.push_back(kZivoPermissionNames.name(permission) + u'=' + state(permission));
    }
    return parts.join(u',');
}

// An unknown place counts as right, so a host that reports none does not bring up the move.
bool PermissionSnapshot::wrongLocation() const {
    return locationKind != u"applications" && locationKind != kUnknown;
}

bool PermissionSnapshot::accessibilityNeedsRestart() const {
    return !granted(ZivoPermission::accessibility) && accessibilityTrusted && probe == u"apiDisabled";
}

bool PermissionSnapshot::accessibilityLooksStale() const {
    return !granted(ZivoPermission::accessibility) && (accessibilityNeedsRestart() || everTrusted || signatureChanged);
}

// Restart must be tested before stale, because a reading that needs a restart also counts as stale
// and would be offered a repair.
AccessibilityAction PermissionSnapshot::accessibilityAction() const {
    if (granted(ZivoPermission::accessibility)) return AccessibilityAction::none;
    if (accessibilityNeedsRestart()) return AccessibilityAction::restart;
    if (accessibilityLooksStale()) return AccessibilityAction::repair;
    return AccessibilityAction::allow;
}

}  // namespace zivo::permissions
