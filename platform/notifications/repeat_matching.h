#pragma once

#include "platform/notifications/local_notifications_plugin.h"

#include <QDateTime>
#include <optional>

namespace zivo::platform {

// When a scheduled notification fires next: `first` itself while it is still
// ahead of `after`, otherwise (for a repeating one) the first date-time strictly
// after `after` whose components match those of `first`, in `first`'s zone.
// A one-shot notification whose time has passed has no next time.
std::optional<QDateTime> nextMatchingTime(const QDateTime& first, std::optional<DateTimeComponents> repeat,
                                          const QDateTime& after);

}  // namespace zivo::platform
