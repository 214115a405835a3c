#pragma once

#include "host/services/desktop_control/desktop_session.h"
#include "host/services/desktop_control/rules/mime_apps.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zivo::host::desktop_control {

// What the default applications are read from; tests give their own.
struct DefaultAppSources {
    XdgFolders folders;
    // A file's text; none when it cannot be read.
    std::function<std::optional<QString>(const QString& path)> readText;
    // The file a program (a name looked up in PATH, or a path) comes to once
    // every symbolic link is followed; empty when there is none.
    std::function<QString(const QString& program)> realProgram;
};

// The desktop's default for the web's addresses when nothing else names one:
// Debian's alternative, a program of this name in PATH.
inline constexpr const char* kDebianBrowser = "x-www-browser";

// The installed app that opens `mimeType` (any case), as desktop shells find
// it: the first default of the mimeapps.list files (in the order
// `mimeAppsListPaths` gives) that is installed and not removed by a more
// important file; else the first association: the files' added ones, then
// the mimeinfo.cache files', then an installed entry whose MimeType lists the
// type, none of them removed by a file. Last, for http and https only, the
// installed entry whose program is the one x-www-browser runs, else
// x-www-browser itself. None when nothing opens it.
std::optional<DesktopEntry> defaultApp(const QString& mimeType, const std::vector<DesktopEntry>& installed,
                                       const DefaultAppSources& sources);

}  // namespace zivo::host::desktop_control
