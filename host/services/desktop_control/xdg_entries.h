#pragma once

#include "host/services/desktop_control/default_apps.h"
#include "host/services/desktop_control/desktop_session.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zivo::host::desktop_control {

// The XDG data folders, most important first: $XDG_DATA_HOME (default
// ~/.local/share), then $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
QStringList xdgDataFolders();

// The XDG folders of this session as the environment sets them (the
// standard ones where it does not), and the names of the current desktop.
XdgFolders xdgFolders();

// The text of the user's xdg-user-dirs file, user-dirs.dirs in the
// configuration folder `configHome`; empty when there is none to read.
QString userDirsText(const QString& configHome);

// The default applications as this computer's files and programs give them.
DefaultAppSources systemDefaultAppSources();

// The apps to show under each folder's applications/: an entry's id is its
// path below that folder with "/" as "-"; the most important folder's file of
// an id wins, also when it hides the app. Unreadable folders and files are
// skipped.
std::vector<DesktopEntry> readDesktopEntries(const QStringList& dataFolders);

// The desktop entries of some data folders, read again only when an
// applications folder (or one below it) has changed since the last read: its
// file names or its change time (an entry replaced by a rename). Checks that
// fall 50 ms apart then cost a few folder listings, not hundreds of files.
class DesktopEntryCache {
public:
    explicit DesktopEntryCache(QStringList dataFolders) : dataFolders_(std::move(dataFolders)) {}
    const std::vector<DesktopEntry>& entries();

private:
    QStringList dataFolders_;
    QStringList stamp_;
    bool read_ = false;
    std::vector<DesktopEntry> entries_;
};

}  // namespace zivo::host::desktop_control
