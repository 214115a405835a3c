#pragma once

#include "host/services/desktop_control/desktop_session.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zivo::host::desktop_control {

// The XDG data folders, most important first: $XDG_DATA_HOME (default
// ~/.local/share), then $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
QStringList xdgDataFolders();

// The apps to show under each folder's applications/: an entry's id is its
// path below that folder with "/" as "-"; the most important folder's file of
// an id wins, also when it hides the app. Unreadable folders and files are
// skipped.
std::vector<DesktopEntry> readDesktopEntries(const QStringList& dataFolders);

}  // namespace zivo::host::desktop_control
