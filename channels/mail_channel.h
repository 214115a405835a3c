#pragma once

// The `zivo/mail` channel between the host's mail bridge and the app. The
// host answers every call with not-implemented until the bridge is built.
namespace zivo::channels::mail {

inline constexpr const char* kName = "zivo/mail";

}  // namespace zivo::channels::mail
