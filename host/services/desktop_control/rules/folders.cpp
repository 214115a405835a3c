#include "host/services/desktop_control/rules/folders.h"

#include <QDir>

#include <array>
#include <utility>

namespace zivo::host::desktop_control {

std::optional<QString> folderPath(const QString& value, const QString& home, const QString& dataHome) {
    static constexpr std::array<std::pair<const char*, const char*>, 6> kInHome = {{
        {"desktop", "Desktop"},
        {"documents", "Documents"},
        {"downloads", "Downloads"},
        {"pictures", "Pictures"},
        {"movies", "Movies"},
        {"music", "Music"},
    }};
    if (value == QLatin1String("home")) return QDir::cleanPath(home);
    if (value == QLatin1String("applications")) return QDir::cleanPath(dataHome + QStringLiteral("/applications"));
    for (const auto& [key, folder] : kInHome) {
        if (value == QLatin1String(key)) return QDir::cleanPath(home + u'/' + QLatin1String(folder));
    }
    return std::nullopt;
}

}  // namespace zivo::host::desktop_control
