#pragma once

#include "app/base/enum_names.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zivo::reminders {

enum class PermissionStepKind { notifications };

// "PermissionStepKind.notifications"
inline QString toString(PermissionStepKind kind) {
    static constexpr auto kNames = enumNames<PermissionStepKind>({"notifications"});
    return kNames.qualified("PermissionStepKind", kind);
}

// Asks the system for a permission the reminders need.
class PermissionGateway {
public:
    virtual ~PermissionGateway() = default;
    // True when the user allowed it; never fails.
    virtual QCoro::Task<bool> request(PermissionStepKind kind) = 0;
};

}  // namespace zivo::reminders
