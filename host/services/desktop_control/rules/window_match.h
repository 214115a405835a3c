#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zivo::host::desktop_control {

// What a window and the process that owns it say of the app they belong to.
struct WindowFacts {
    // _GTK_APPLICATION_ID and _KDE_NET_WM_DESKTOP_FILE; empty when unset.
    QString gtkApplicationId;
    QString kdeDesktopFile;
    // WM_CLASS: the instance and the class.
    QString instance;
    QString className;
    // The process's executable with symlinks followed; empty when unreadable.
    QString executable;
    // The process's arguments, its own name first.
    QStringList commandLine;
};

// What a desktop entry offers to be recognised by.
struct EntryFacts {
    // The desktop-file id ("org.gnome.Calculator.desktop").
    QString id;
    QString startupWMClass;
    // The command its Exec= line runs past `env` (`execCommand`).
    QStringList command;
    // That command's program found on the PATH with symlinks followed; empty
    // when it was not found.
    QString resolvedProgram;
};

// The id of the entry a window belongs to, as desktop shells tell: the
// window's own application id, then WM_CLASS against StartupWMClass, then
// WM_CLASS against the entry's id, then the process's program (or the script
// its interpreter runs) against the entry's. Each rule is tried on every
// entry before the next, in the entries' order.
std::optional<QString> matchingEntryId(const WindowFacts& window, const std::vector<EntryFacts>& entries);

}  // namespace zivo::host::desktop_control
