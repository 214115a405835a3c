#pragma once

#include "app/base/enum_names.h"
#include "app/permissions/zivo_permission.h"
#include "channels/permissions_payloads.h"

#include <QString>

#include <map>
#include <vector>

namespace zivo::permissions {

// What the Accessibility row offers while the permission is not granted.
enum class AccessibilityAction { none, allow, restart, repair };
inline constexpr auto kAccessibilityActionNames =
    enumNames<AccessibilityAction>({"none", "allow", "restart", "repair"});

// The features the user turned on that need a permission.
struct FeaturesOn {
    bool handsFree = false;  // listening for "Hi Zivo" from the start
};

// One reading of the host's status map; a new reading replaces the old.
// Every field has its default whatever shape the map has.
struct PermissionSnapshot {
    std::map<ZivoPermission, QString> states;  // all six, "unknown" when not a text
    bool accessibilityTrusted = false;
    QString probe = QStringLiteral("other");
    bool everTrusted = false;
    bool signatureChanged = false;
    QString locationKind = QStringLiteral("unknown");

    static PermissionSnapshot of(const channels::permissions::Status& status);

    QString state(ZivoPermission permission) const;
    bool granted(ZivoPermission permission) const;
    // Decided against before: "denied" or "restricted".
    bool deniedBefore(ZivoPermission permission) const;
    // The required permissions not granted, in checklist order.
    std::vector<ZivoPermission> missing() const;
    bool allRequired() const { return missing().empty(); }
    // The computer has no microphone at all: nothing to grant.
    bool microphoneMissing() const;
    // What holds the user at the checklist: permissions a feature that is on
    // needs, not granted, and that the user can grant from it. Only the
    // microphone qualifies, while hands-free is on and the sound server
    // keeps it from Zivo: speech models and a notification server are
    // programs to install, and keyboard control is an opt-in.
    std::vector<ZivoPermission> holding(const FeaturesOn& features) const;
    // The holding permissions with their states ("microphone=denied"), empty
    // when none holds: what a dismissal of the checklist remembers.
    QString holdKey(const FeaturesOn& features) const;
    // Runs from somewhere other than Applications (a known other place).
    bool wrongLocation() const;
    // The switch is on but this process cannot use it until it starts again.
    bool accessibilityNeedsRestart() const;
    // An old entry in the list keeps Accessibility off.
    bool accessibilityLooksStale() const;
    AccessibilityAction accessibilityAction() const;
};

}  // namespace zivo::permissions
