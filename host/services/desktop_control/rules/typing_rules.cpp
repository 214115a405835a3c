/*
 * Small rules around typing into an app, without state: callers pass in the record and the time.
 */
#include "host/services/desktop_control/rules/typing_rules.h"

#include <QStringList>

namespace zivo::host::desktop_control {

bool typableText(const QString& text) {
    return !text.isEmpty() && text.size() <= kTypeTextLimit;
}

bool isEditableRole(const QString& role) {
    // The comparison is exact and minds case.
    static const QStringList editable = {"entry", "password text", "combo box", "text"};
    return editable.contains(role);
}

std::optional<Navigation> navigationInUse(const std::optional<Navigation>& record, std::int64_t pid,
                                          std::int64_t nowMs) {
    // A record exactly 5000 ms old is already too old; at 4999 it still counts.
    if (!record || record->pid != pid || nowMs - record->atMs >= kNavigationWindowMs) return std::nullopt;
    return record;
}

std::int64_t openSettleMs(bool alreadyRunning, bool freshLaunch) {
    return alreadyRunning && !freshLaunch ? 150 : 500;
}

}  // namespace zivo::host::desktop_control
