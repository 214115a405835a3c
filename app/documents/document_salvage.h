#pragma once

#include "app/base/json_value.h"

#include <string_view>

namespace zivo::documents {

// What can still be read from a reminders document that does not parse (cut
// short by a crash, a sync tool or a disk fault, or with a bad byte): its
// top-level members whose values are whole; of `reminders`, every element
// that is whole on its own; of `settings`, every member that is. A part cut
// off or damaged is left out, never guessed at. An object, empty when the
// text is not one.
Json salvageDocument(std::string_view text);

}  // namespace zivo::documents
