#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace zivo::host::desktop_control {

// The folders the default applications are read from, each list most
// important first, and the names the current desktop is known by
// ($XDG_CURRENT_DESKTOP), lower-cased.
struct XdgFolders {
    QString configHome;
    QStringList configDirs;
    QString dataHome;
    QStringList dataDirs;
    QStringList desktops;
};

// One group of a mimeapps.list or mimeinfo.cache: each MIME type
// (lower-cased) with its desktop-file ids in the file's order.
using MimeGroup = std::map<QString, QStringList>;

// The groups of a mimeapps.list: [Default Applications], [Added
// Associations] and [Removed Associations].
struct MimeAppsList {
    MimeGroup defaults;
    MimeGroup added;
    MimeGroup removed;
};

// A mimeapps.list file to read, and whether it is a desktop's own, which
// may only name defaults.
struct MimeAppsListPath {
    QString path;
    bool desktopSpecific = false;
};

// Every mimeapps.list in the order they count: the user's config folder,
// the system's config folders, the user's applications folder, the system's
// applications folders; in each, every desktop's own file before the plain
// one.
std::vector<MimeAppsListPath> mimeAppsListPaths(const XdgFolders& folders);

// Every mimeinfo.cache, the user's applications folder first.
QStringList mimeInfoCachePaths(const XdgFolders& folders);

// The three groups of a mimeapps.list's text. Lines of other groups,
// comments and lines without "=" are skipped; a type named twice in a group
// keeps its ids in order.
MimeAppsList parseMimeAppsList(const QString& text);

// The [MIME Cache] group of a mimeinfo.cache's text.
MimeGroup parseMimeInfoCache(const QString& text);

}  // namespace zivo::host::desktop_control
