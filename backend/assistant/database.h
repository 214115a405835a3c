// The database connection of one request, as the shell opens it.
#pragma once

#include "server/database.h"

namespace zivo::assistant {

using Database = zivo::server::Database;

}  // namespace zivo::assistant
