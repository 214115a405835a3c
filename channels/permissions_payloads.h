#pragma once

#include "channels/permissions_channel.h"
#include "engine/encodable_value.h"

#include <QString>

#include <optional>

// The messages of `zivo/permissions` that carry a map, as values of their own
// with their conversion to and from the channel's map. A value that is not a
// map at all reads as none; fields of the wrong kind read as missing.
namespace zivo::channels::permissions {

// request and openSettings: which permission.
struct PermissionKind {
    QString kind;

    static std::optional<PermissionKind> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const PermissionKind&) const = default;
};

// The status map the host answers to status and request: each permission's
// state text under its name, how the host last probed Accessibility (`ax`),
// and where the app runs from (`location`).
struct Status {
    std::optional<QString> microphone, speech, notifications, accessibility, automation, mail;
    // ax
    bool trusted = false;
    std::optional<QString> probe;
    bool usable = false;
    bool everTrusted = false;
    bool signatureChanged = false;
    std::optional<QString> requirement, bundleId, bundlePath;
    // location, written when it has a kind
    std::optional<QString> locationKind;
    std::optional<QString> locationPath;
    bool noPrompt = false;

    static std::optional<Status> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const Status&) const = default;
};

// The answer of moveToApplications.
struct MoveResult {
    bool ok = false;
    std::optional<QString> path;
    std::optional<QString> error;

    static std::optional<MoveResult> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const MoveResult&) const = default;
};

// controlPermissions' answer: whether the host may control the desktop.
struct ControlPermissions {
    bool accessibility = false;
    bool trusted = false;

    static std::optional<ControlPermissions> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const ControlPermissions&) const = default;
};

}  // namespace zivo::channels::permissions
