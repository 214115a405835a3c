#pragma once

#include "app/base/local_date_time.h"
#include "app/settings/buddy_settings.h"

namespace zivo::strip {

// The buddy looks sleepy late at night (23:00 to 05:59) and, when the user
// keeps quiet hours, inside them; quiet hours that start and end at the same
// minute never count.
bool isBedtime(const BuddySettings& settings, const LocalDateTime& now);

}  // namespace zivo::strip
