#pragma once

#include "app/settings/buddy_settings.h"

#include <QString>

namespace zivo::strip {

// The intro's caption while its bar fills: a line per quarter, and "All set!"
// only once the bar is full.
QString introStep(double progress);

// The intro's greeting, with the user's name as stored when it is not blank.
QString introHello(const BuddySettings& settings);

}  // namespace zivo::strip
