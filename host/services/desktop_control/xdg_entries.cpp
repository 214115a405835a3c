/*
 * Turns the XDG environment variables into ordered folder lists, and reads the desktop entries and
 * small text files found there. The order of a list is its precedence: the user's data folder
 * comes first, and readDesktopEntries walks the list so that the first file of an id wins.
 * systemDefaultAppSources packs the folders with two callbacks, so its user reaches files and
 * programs through them. DesktopEntryCache compares a stamp of folder listings with its last one
 * and calls readDesktopEntries again when they differ. Missing, oversized or unreadable files
 * yield empty results or are skipped, without an error.
 */
#include "host/services/desktop_control/xdg_entries.h"

#include "platform/desktop_entry/desktop_entry.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <set>

namespace zivo::host::desktop_control {
namespace {

// A variable set to an empty text counts as unset, so an empty XDG_DATA_HOME still gives the
// default folder.
QString environmentOr(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Desktop entries are small; a bigger file is no entry.
constexpr qint64 kLargestEntry = 256 * 1024;
// A mimeinfo.cache of every app a large system has stays well below this.
constexpr qint64 kLargestList = 4 * 1024 * 1024;
// user-dirs.dirs is a few lines.
constexpr qint64 kLargestUserDirs = 64 * 1024;

QStringList qStrings(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& text : texts) out.push_back(QString::fromStdString(text));
    return out;
}

}  // namespace

QStringList xdgDataFolders() {
    QStringList folders{environmentOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))};
    // Empty parts are dropped: "/a::/b" gives two folders, not a third with an empty path.
    folders +=
        environmentOr("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")).split(u':', Qt::SkipEmptyParts);
    return folders;
}

XdgFolders xdgFolders() {
    XdgFolders folders;
    folders.configHome = environmentOr("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    folders.configDirs = environmentOr("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")).split(u':', Qt::SkipEmptyParts);
    const QStringList data = xdgDataFolders();
    // The list starts with the user's folder, as xdgDataFolders puts it there before it adds the
    // others; the rest keep their order.
    folders.dataHome = data.value(0);
    folders.dataDirs = data.mid(1);
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts)) {
        // Lower case makes later comparisons independent of how the session spells its name:
        // "ubuntu:GNOME" becomes "ubuntu", "gnome", in that order.
        folders.desktops.push_back(desktop.trimmed().toLower());
    }
    return folders;
}

QString userDirsText(const QString& configHome) {
    // Without this an empty folder would turn into the path /user-dirs.dirs at the root of the
    // file system.
    if (configHome.isEmpty()) return {};
    QFile file(configHome + QStringLiteral("/user-dirs.dirs"));
    // A missing file has size 0, so it passes the size test and is caught when opening fails.
    if (file.size() > kLargestUserDirs || !file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

DefaultAppSources systemDefaultAppSources() {
    DefaultAppSources sources;
    sources.folders = xdgFolders();
    // No value means the file could not be read or is too big; an empty file gives an empty text
    // instead. The callback captures nothing, so it may be kept longer than this call.
    sources.readText = [](const QString& path) -> std::optional<QString> {
        QFile file(path);
        if (file.size() > kLargestList || !file.open(QIODevice::ReadOnly)) return std::nullopt;
        return QString::fromUtf8(file.readAll());
    };
    // A bare name is looked up on the PATH, a name with a slash is taken as a path. Symbolic links
    // are then followed, so two names of one program give the same path; a program that does not
    // exist gives an empty text.
    sources.realProgram = [](const QString& program) {
        const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
        return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    };
    return sources;
}

std::vector<DesktopEntry> readDesktopEntries(const QStringList& dataFolders) {
    std::vector<DesktopEntry> entries;
    // Shared by all the folders, so that an id met in an earlier folder shuts out the same id in a
    // later one.
    std::set<QString> seen;
    for (const QString& folder : dataFolders) {
        const QString applications = QDir(folder).filePath(QStringLiteral("applications"));
        QDirIterator files(applications, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext()) paths.push_back(files.next());
        // A stable order, whatever the file system's.
        paths.sort();
        for (const QString& path : paths) {
            // applications/kde/foo.desktop gets the id "kde-foo.desktop".
            const QString id = QDir(applications).relativeFilePath(path).replace(u'/', u'-');
            // The id is taken before the file is read, so a file that is then skipped still hides
            // the less important ones. Within one folder a-b.desktop and a/b.desktop share an id;
            // the first wins, as "-" sorts before "/".
            if (!seen.insert(id).second) continue;
            QFile file(path);
            if (file.size() > kLargestEntry || !file.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = file.readAll();
            // The view points into `text`, which must stay alive and unchanged until the parser
            // returns.
            const auto fields =
                platform::readDesktopEntry(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
            if (!fields) continue;
            entries.push_back({id, QString::fromStdString(fields->name), QString::fromStdString(fields->genericName),
                               QString::fromStdString(fields->startupWMClass), qStrings(fields->mimeTypes),
                               qStrings(fields->categories), QString::fromStdString(fields->exec), path});
        }
    }
    return entries;
}

// The reference is to the cache's own list: a later call that reads again replaces its contents,
// so copy what must last longer.
const std::vector<DesktopEntry>& DesktopEntryCache::entries() {
    // Each applications folder and those below it, with their change times.
    QStringList stamp;
    for (const QString& folder : dataFolders_) {
        const QString applications = QDir(folder).filePath(QStringLiteral("applications"));
        QStringList folders{applications};
        QDirIterator below(applications, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (below.hasNext()) folders.push_back(below.next());
        for (const QString& path : folders) {
            const QFileInfo info(path);
            // A missing folder adds nothing to the stamp; once it appears, the stamp differs and
            // the entries are read.
            if (!info.exists()) continue;
            stamp.push_back(path + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u' ' +
                            QDir(path).entryList(QDir::Files).join(u'/'));
        }
    }
    // With no applications folder at all the stamp is empty, just like the initial one; read_
    // makes the first call read even then.
    if (!read_ || stamp != stamp_) {
        // The stamp was taken before this read, so a folder that changes meanwhile differs at the
        // next call and is read again. Taken afterwards, it could hide that change.
        entries_ = readDesktopEntries(dataFolders_);
        stamp_ = stamp;
        read_ = true;
    }
    return entries_;
}

}  // namespace zivo::host::desktop_control
