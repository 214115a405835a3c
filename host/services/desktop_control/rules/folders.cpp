/*
 * Turns a folder word into a display name and a path. Two words are resolved directly; the others
 * go through a table, then the text of the user's folder settings, and last the usual name under
 * home. It works on text alone and does not check that a folder exists.
 */
#include "host/services/desktop_control/rules/folders.h"

#include <QDir>
#include <QStringList>

#include <array>

namespace zivo::host::desktop_control {

namespace {

// `usual` serves twice: as the folder name under home when the settings give none, and as the name
// in sentences even when the settings point elsewhere.
struct UserFolder {
    const char* value;
    const char* key;  // XDG_<key>_DIR
    const char* usual;
};

// Where the user's own file puts the folder of `key`, when it does.
std::optional<QString> fromUserDirs(const QString& userDirs, const char* key, const QString& home) {
    // For the key DOWNLOAD this is `XDG_DOWNLOAD_DIR="`. A line must start with exactly this, so
    // commented or indented lines do not match.
    const QString prefix = QStringLiteral("XDG_%1_DIR=\"").arg(QLatin1String(key));
    std::optional<QString> found;
    for (const QString& line : userDirs.split(u'\n')) {
        if (!line.startsWith(prefix) || !line.endsWith(u'"')) continue;
        // Takes what stands between the quotes. `$HOME/Bilder` then loses its first five
        // characters and becomes /home/ann/Bilder for the home /home/ann.
        const QString value = line.mid(prefix.size(), line.size() - prefix.size() - 1);
        // The file's own forms only; a later line wins, as the desktop reads it.
        if (value == QLatin1String("$HOME") || value.startsWith(QLatin1String("$HOME/")))
            found = home + value.mid(5);
        else if (value.startsWith(u'/'))
            found = value;
    }
    return found;
}

}  // namespace

std::optional<FolderPlace> folderPlace(const QString& value, const QString& home, const QString& dataHome,
                                       const QString& userDirs) {
    static constexpr std::array<UserFolder, 8> kUserFolders = {{
        {"desktop", "DESKTOP", "Desktop"},
        {"documents", "DOCUMENTS", "Documents"},
        {"downloads", "DOWNLOAD", "Downloads"},
        {"music", "MUSIC", "Music"},
        {"pictures", "PICTURES", "Pictures"},
        // The word first sent for the Videos folder.
        {"movies", "VIDEOS", "Videos"},
        {"templates", "TEMPLATES", "Templates"},
        {"public", "PUBLICSHARE", "Public"},
    }};
    // Cleaned like the paths below, so that the comparison with them is not upset by a trailing
    // slash: `$HOME/` also ends up equal to the home folder.
    const QString homeFolder = QDir::cleanPath(home);
    if (value == QLatin1String("home")) return FolderPlace{QStringLiteral("Home"), homeFolder};
    if (value == QLatin1String("applications"))
        return FolderPlace{QStringLiteral("Applications"), QDir::cleanPath(dataHome + QStringLiteral("/applications"))};
    for (const auto& folder : kUserFolders) {
        if (value != QLatin1String(folder.value)) continue;
        const QString path = QDir::cleanPath(
            fromUserDirs(userDirs, folder.key, home).value_or(home + u'/' + QLatin1String(folder.usual)));
        const QString name = QLatin1String(folder.usual);
        // The name is still returned, so that the caller can say which folder the user does not
        // have.
        if (path == homeFolder) return FolderPlace{name, std::nullopt};
        return FolderPlace{name, path};
    }
    return std::nullopt;
}

}  // namespace zivo::host::desktop_control
