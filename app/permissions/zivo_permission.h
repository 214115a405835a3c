#pragma once

#include "app/base/enum_names.h"

#include <array>

namespace zivo::permissions {

// The privacy permissions the host reports, in the checklist's order. A
// member's name is its `kind` on the channel and its key in the status map.
enum class ZivoPermission { microphone, speech, accessibility, notifications, automation, mail };

inline constexpr auto kZivoPermissionNames =
    enumNames<ZivoPermission>({"microphone", "speech", "accessibility", "notifications", "automation", "mail"});

inline constexpr std::array<ZivoPermission, 6> kAllPermissions = {
    ZivoPermission::microphone,    ZivoPermission::speech,     ZivoPermission::accessibility,
    ZivoPermission::notifications, ZivoPermission::automation, ZivoPermission::mail};

// Control of other apps and the desktop mail program are asked for, never required.
constexpr bool isRequired(ZivoPermission permission) {
    return permission != ZivoPermission::automation && permission != ZivoPermission::mail;
}

}  // namespace zivo::permissions
