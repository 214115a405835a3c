#pragma once

#include <QString>

namespace zivo::desktop {

// What the reminder pop-up panel shows: the reminder it was opened for.
struct ReminderPopupData {
    QString reminderId;

    bool operator==(const ReminderPopupData&) const = default;
};

}  // namespace zivo::desktop
