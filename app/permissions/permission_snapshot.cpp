#include "app/permissions/permission_snapshot.h"

#include "channels/permissions_channel.h"

namespace zivo::permissions {

namespace key = channels::permissions::key;

namespace {

const QString kUnknown = QStringLiteral("unknown");

bool isTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

}  // namespace

PermissionSnapshot PermissionSnapshot::fromNative(const Json& status) {
    PermissionSnapshot snapshot;
    for (const ZivoPermission permission : kAllPermissions) {
        const Json& state = json::member(status, kZivoPermissionNames.name(permission).toLatin1().constData());
        snapshot.states[permission] = state.is_string() ? json::toQString(state) : kUnknown;
    }
    const Json& ax = json::member(status, key::kAx);
    snapshot.accessibilityTrusted = isTrue(json::member(ax, key::kTrusted));
    if (const Json& probe = json::member(ax, key::kProbe); probe.is_string()) snapshot.probe = json::toQString(probe);
    snapshot.everTrusted = isTrue(json::member(ax, key::kEverTrusted));
    snapshot.signatureChanged = isTrue(json::member(ax, key::kSignatureChanged));
    if (const Json& kind = json::member(json::member(status, key::kLocation), key::kLocationKind); kind.is_string()) {
        snapshot.locationKind = json::toQString(kind);
    }
    return snapshot;
}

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

bool PermissionSnapshot::wrongLocation() const {
    return locationKind != u"applications" && locationKind != kUnknown;
}

bool PermissionSnapshot::accessibilityNeedsRestart() const {
    return !granted(ZivoPermission::accessibility) && accessibilityTrusted && probe == u"apiDisabled";
}

bool PermissionSnapshot::accessibilityLooksStale() const {
    return !granted(ZivoPermission::accessibility) && (accessibilityNeedsRestart() || everTrusted || signatureChanged);
}

AccessibilityAction PermissionSnapshot::accessibilityAction() const {
    if (granted(ZivoPermission::accessibility)) return AccessibilityAction::none;
    if (accessibilityNeedsRestart()) return AccessibilityAction::restart;
    if (accessibilityLooksStale()) return AccessibilityAction::repair;
    return AccessibilityAction::allow;
}

}  // namespace zivo::permissions
