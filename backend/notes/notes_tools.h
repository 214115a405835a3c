// The notes tools the model calls: search, read, create and append. They run
// in the backend at once; reading a note's text makes the answer private.
#pragma once

#include "backend/shell/server_tools.h"

namespace zivo::notes {

void addNotesTools(shell::ServerTools& tools);

}  // namespace zivo::notes
