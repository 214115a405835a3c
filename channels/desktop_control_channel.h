#pragma once

// The `zivo/desktop_control` channel: the app's assistant asks the host to
// carry out one action on the computer and which app the user is working in.
namespace zivo::channels::desktop_control {

inline constexpr const char* kName = "zivo/desktop_control";

// Methods the app calls on the host.
namespace host_method {
// A `mac_action` map; answers `success`, `message` and, for some kinds,
// `app`, possibly later. Not implemented where the host cannot act.
inline constexpr const char* kPerformMacAction = "performMacAction";
// No arguments; answers the app in front (or the last other one), or none.
inline constexpr const char* kFrontmostApp = "frontmostApp";
}  // namespace host_method

namespace key {
// frontmostApp's answer.
inline constexpr const char* kName = "name";
inline constexpr const char* kBundle = "bundle";
inline constexpr const char* kFrontmost = "frontmost";
}  // namespace key

}  // namespace zivo::channels::desktop_control
