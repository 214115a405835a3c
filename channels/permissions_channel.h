#pragma once

// The `zivo/permissions` channel between the host's permission service and
// the app. The host answers every call with not-implemented until the checks
// are built.
namespace zivo::channels::permissions {

inline constexpr const char* kName = "zivo/permissions";

}  // namespace zivo::channels::permissions
