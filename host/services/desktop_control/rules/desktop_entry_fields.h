#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace zivo::host::desktop_control {

// What desktop control reads of a desktop entry's [Desktop Entry] group, the
// unlocalised values with their escapes undone.
struct DesktopEntryFields {
    QString name;
    QString genericName;
    QString startupWMClass;
    QString exec;
    QStringList mimeTypes;
    QStringList categories;
};

// The fields of an app to show, or none when the entry is not of
// Type=Application, is NoDisplay or Hidden, or has no name. The same rules as
// the backend's list of installed apps, so both agree on what is installed.
std::optional<DesktopEntryFields> desktopEntryFields(std::string_view fileText);

}  // namespace zivo::host::desktop_control
