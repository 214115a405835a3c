#pragma once

#include "app/base/enum_names.h"

namespace zivo::supervision {

// The kind of backend that answers: none seen yet, none, one the app did not
// start, the user service, or the app's own child.
enum class BackendMode { unknown, offline, external, launchd, child };

inline constexpr EnumNames<BackendMode, 5> kBackendModeNames{{{"unknown", "offline", "external", "launchd", "child"}}};

}  // namespace zivo::supervision
