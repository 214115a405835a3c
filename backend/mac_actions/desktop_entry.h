#pragma once
// The name a freedesktop desktop entry (".desktop" file) shows for an app.

#include <optional>
#include <string>
#include <string_view>

namespace zivo::mac_actions {

// The unlocalised Name= of the [Desktop Entry] group, or nothing when the
// entry is no app to show: not of Type=Application, NoDisplay=true,
// Hidden=true, or without a name.
std::optional<std::string> desktopEntryAppName(std::string_view fileText);

}  // namespace zivo::mac_actions
