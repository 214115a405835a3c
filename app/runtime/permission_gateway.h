#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace zivo::runtime {

enum class PermissionStepKind { notifications };

// "PermissionStepKind.notifications"
inline QString toString(PermissionStepKind kind) {
    switch (kind) {
        case PermissionStepKind::notifications:
            return QStringLiteral("PermissionStepKind.notifications");
    }
    return {};
}

// Asks the system for a permission the reminders need.
class PermissionGateway {
public:
    virtual ~PermissionGateway() = default;
    // True when the user allowed it; never fails.
    virtual QCoro::Task<bool> request(PermissionStepKind kind) = 0;
};

}  // namespace zivo::runtime
