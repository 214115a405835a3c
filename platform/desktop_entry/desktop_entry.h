#pragma once
// A freedesktop desktop entry (".desktop" file) as an installed app: the
// backend's list of installed apps and the host's desktop control read entries
// through this one reader, so both agree on what is installed. Plain C++,
// since the backend links no Qt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::platform {

// The unlocalised values of the [Desktop Entry] group, the file's UTF-8 bytes
// as they stand (replacing invalid sequences is the caller's choice).
// Every member starts empty, so a caller names only those it sets.
struct DesktopEntryFields {
    std::string name{};         // escapes undone, never blank
    std::string genericName{};  // escapes undone
    std::string startupWMClass{};
    // As written: its escapes are undone together with its quoting rules
    // (`unescapeDesktopEntryValue` first, then the quoting).
    std::string exec{};
    std::vector<std::string> mimeTypes{};   // the ";"-separated items, none empty
    std::vector<std::string> categories{};  // the same

    bool operator==(const DesktopEntryFields&) const = default;
};

// The fields of an app to show, or none when the entry is not of
// Type=Application, is NoDisplay or Hidden, or has no name. Only the first
// group counts (later ones are the app's actions); a UTF-8 byte order mark
// before it is skipped; lines, keys and values lose Unicode's white space at
// both ends.
std::optional<DesktopEntryFields> readDesktopEntry(std::string_view fileText);

// The same values whatever the entry is (of any type, hidden or nameless;
// all empty without a [Desktop Entry] group): for what an entry runs, where
// whether it is an app to show does not matter.
DesktopEntryFields readDesktopEntryFields(std::string_view fileText);

// A string value with the escapes the format allows undone: `\s`, `\n`, `\t`,
// `\r` and `\\`. Any other backslash stays as it stands, for the quoting rules
// of an Exec= line to read next.
std::string unescapeDesktopEntryValue(std::string_view value);

}  // namespace zivo::platform
