/*
 * Works out which files may name default applications and parses the text of such files into
 * groups of MIME types and ids. It opens no files itself: paths go out and text comes in. Both
 * parsers share groupsOf, which keeps only the groups asked for.
 */
#include "host/services/desktop_control/rules/mime_apps.h"

#include <QDir>

namespace zivo::host::desktop_control {
namespace {

// The named groups of an INI-like text, each type's ids appended in order.
std::map<QString, MimeGroup> groupsOf(const QString& text, const QStringList& wanted) {
    std::map<QString, MimeGroup> groups;
    // Points into `groups`. Inserting into a std::map does not move its other elements, so the
    // pointer stays good as groups are added.
    MimeGroup* current = nullptr;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // A header without its closing bracket gives an empty name, which is not among those
            // wanted, so the lines under it are skipped.
            const QString name = line.endsWith(u']') ? line.mid(1, line.size() - 2) : QString();
            // A header that comes twice finds the group already there, and its ids are added to
            // the earlier ones.
            current = wanted.contains(name) ? &groups[name] : nullptr;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Zero is refused as well, since a line starting with "=" names no type.
        if (current == nullptr || eq <= 0) continue;
        // MIME types compare without regard to case.
        const QString type = line.left(eq).trimmed().toLower();
        // `text/html=a.desktop;;b.desktop;` gives two ids, as empty parts are dropped. Repeated
        // ids are kept.
        for (const QString& id : line.mid(eq + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = id.trimmed();
            if (!trimmed.isEmpty()) (*current)[type].push_back(trimmed);
        }
    }
    return groups;
}

}  // namespace

std::vector<MimeAppsListPath> mimeAppsListPaths(const XdgFolders& folders) {
    QStringList places{folders.configHome};
    places += folders.configDirs;
    const auto applications = [](const QString& folder) {
        return QDir(folder).filePath(QStringLiteral("applications"));
    };
    // Tested before the subfolder is added: an empty folder would turn into a relative path, which
    // the later check for empty places would not catch.
    if (!folders.dataHome.isEmpty()) places.push_back(applications(folders.dataHome));
    for (const QString& folder : folders.dataDirs) {
        if (!folder.isEmpty()) places.push_back(applications(folder));
    }
    std::vector<MimeAppsListPath> paths;
    for (const QString& place : places) {
        if (place.isEmpty()) continue;
        const QDir dir(place);
        for (const QString& desktop : folders.desktops) {
            // A name with a slash would point into another folder.
            if (desktop.isEmpty() || desktop.contains(u'/')) continue;
            // For the desktop gnome and the folder /etc/xdg this is /etc/xdg/gnome-mimeapps.list,
            // ahead of /etc/xdg/mimeapps.list.
            paths.push_back({dir.filePath(desktop + QStringLiteral("-mimeapps.list")), true});
        }
        paths.push_back({dir.filePath(QStringLiteral("mimeapps.list")), false});
    }
    return paths;
}

QStringList mimeInfoCachePaths(const XdgFolders& folders) {
    QStringList paths;
    if (!folders.dataHome.isEmpty()) {
        paths.push_back(QDir(folders.dataHome).filePath(QStringLiteral("applications/mimeinfo.cache")));
    }
    for (const QString& folder : folders.dataDirs) {
        if (!folder.isEmpty()) paths.push_back(QDir(folder).filePath(QStringLiteral("applications/mimeinfo.cache")));
    }
    return paths;
}

MimeAppsList parseMimeAppsList(const QString& text) {
    const QString defaults = QStringLiteral("Default Applications");
    const QString added = QStringLiteral("Added Associations");
    const QString removed = QStringLiteral("Removed Associations");
    auto groups = groupsOf(text, {defaults, added, removed});
    // Indexing creates an empty group for one the text lacks, so a missing header needs no special
    // case.
    return {std::move(groups[defaults]), std::move(groups[added]), std::move(groups[removed])};
}

MimeGroup parseMimeInfoCache(const QString& text) {
    const QString cache = QStringLiteral("MIME Cache");
    // The group is moved into the result before the temporary map is destroyed.
    return std::move(groupsOf(text, {cache})[cache]);
}

}  // namespace zivo::host::desktop_control
