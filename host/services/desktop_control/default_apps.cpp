/*
 * Works out which installed app opens a MIME type by reading the desktop's association files in
 * order of importance and taking the first usable candidate. The parsed lists are gathered first,
 * then searched for defaults, then for added associations; the caches, the entries' own types and
 * Debian's alternative follow as fallbacks. Ids that are not installed are passed over at each
 * step, so a stale line in a file does not stop the search.
 */
#include "host/services/desktop_control/default_apps.h"

#include "host/front/exec_line.h"

#include <QFileInfo>

namespace zivo::host::desktop_control {
namespace {

// Points into `installed`, so callers copy the entry before handing it out.
const DesktopEntry* installedEntry(const std::vector<DesktopEntry>& installed, const QString& id) {
    for (const DesktopEntry& entry : installed) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// `type` must already be trimmed and lower-cased, since only the listed side is normalised here.
bool listsType(const DesktopEntry& entry, const QString& type) {
    for (const QString& listed : entry.mimeTypes) {
        if (listed.trimmed().toLower() == type) return true;
    }
    return false;
}

// The entry whose program is the one Debian's browser alternative runs, else
// the alternative itself, named by the program it runs.
std::optional<DesktopEntry> debianBrowser(const std::vector<DesktopEntry>& installed,
                                          const DefaultAppSources& sources) {
    if (!sources.realProgram) return std::nullopt;
    const QString target = sources.realProgram(QString::fromLatin1(kDebianBrowser));
    if (target.isEmpty()) return std::nullopt;
    for (const DesktopEntry& entry : installed) {
        // The program as the Exec= line writes it, for the links to follow.
        const auto command = execCommand(entry.exec);
        // Both sides are compared with their links followed, so an entry started through another
        // link to the same file still matches. Command lines that yield no program are skipped.
        if (command && !command->front().isEmpty() && sources.realProgram(command->front()) == target) return entry;
    }
    // A made-up entry that belongs to no desktop file: its id is the bare program name and `path`
    // stays empty.
    DesktopEntry alternative;
    alternative.id = QString::fromLatin1(kDebianBrowser);
    alternative.name = QFileInfo(target).fileName();
    alternative.exec = QString::fromLatin1(kDebianBrowser) + QStringLiteral(" %u");
    alternative.mimeTypes = {QStringLiteral("x-scheme-handler/http"), QStringLiteral("x-scheme-handler/https")};
    return alternative;
}

}  // namespace

std::optional<DesktopEntry> defaultApp(const QString& mimeType, const std::vector<DesktopEntry>& installed,
                                       const DefaultAppSources& sources) {
    const QString type = mimeType.trimmed().toLower();
    if (type.isEmpty()) return std::nullopt;
    const auto read = [&sources](const QString& path) {
        // Without a reader every file counts as unreadable, which leaves only the entries' own
        // types and the Debian fallback.
        return sources.readText ? sources.readText(path) : std::nullopt;
    };

    std::vector<MimeAppsList> lists;
    for (const MimeAppsListPath& path : mimeAppsListPaths(sources.folders)) {
        const auto text = read(path.path);
        if (!text) continue;
        MimeAppsList list = parseMimeAppsList(*text);
        // A desktop's own file only names defaults.
        if (path.desktopSpecific) {
            list.added.clear();
            list.removed.clear();
        }
        lists.push_back(std::move(list));
    }
    // A file's removals hold for the files after it, not for its own lines.
    const auto firstOf = [&](MimeGroup MimeAppsList::*group) -> const DesktopEntry* {
        QStringList removed;
        for (MimeAppsList& list : lists) {
            for (const QString& id : (list.*group)[type]) {
                if (removed.contains(id)) continue;
                if (const DesktopEntry* entry = installedEntry(installed, id)) return entry;
            }
            // Added only after the file's own ids were tried. If the first file both names and
            // removes a.desktop, its own line still counts; if it only removes it, a second file
            // listing a.desktop then b.desktop yields b.desktop.
            removed += list.removed[type];
        }
        return nullptr;
    };
    // The defaults of all files are searched before any added association, so a default in the
    // least important file beats an association in the most important one.
    if (const DesktopEntry* entry = firstOf(&MimeAppsList::defaults)) return *entry;
    if (const DesktopEntry* entry = firstOf(&MimeAppsList::added)) return *entry;

    // The caches and the entries' own types rank below every list, so here the removals of all
    // files apply together.
    QStringList removed;
    for (MimeAppsList& list : lists) removed += list.removed[type];
    for (const QString& path : mimeInfoCachePaths(sources.folders)) {
        const auto text = read(path);
        if (!text) continue;
        MimeGroup cache = parseMimeInfoCache(*text);
        for (const QString& id : cache[type]) {
            if (removed.contains(id)) continue;
            if (const DesktopEntry* entry = installedEntry(installed, id)) return *entry;
        }
    }
    // With several entries listing the type, the order of `installed` decides.
    for (const DesktopEntry& entry : installed) {
        if (!removed.contains(entry.id) && listsType(entry, type)) return entry;
    }
    if (type == QLatin1String("x-scheme-handler/http") || type == QLatin1String("x-scheme-handler/https")) {
        return debianBrowser(installed, sources);
    }
    return std::nullopt;
}

}  // namespace zivo::host::desktop_control
