/*
 * Treats one autostart file as the whole setting: writing it turns start at login on, removing it
 * turns it off. No flag is cached, so a state is read from the disk each time and follows changes
 * made by other programs.
 */
#include "host/services/desktop/login_item.h"

#include "host/services/desktop/rules/autostart_entry.h"
#include "platform/files/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zivo::host::desktop {

QString LoginItem::standardEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/zivo.desktop");
}

LoginItem::LoginItem(QString entryPath, QString program)
    : entryPath_(std::move(entryPath)), program_(std::move(program)) {}

bool LoginItem::enabled() const {
    // Presence alone counts; the contents are not read.
    return QFileInfo(entryPath_).isFile();
}

std::optional<QString> LoginItem::setEnabled(bool enabled) {
    if (enabled) {
        const auto text = autostart_entry::entryText(program_);
        if (!text) {
            return QStringLiteral("The program's path cannot be written into an autostart entry.");
        }
        return platform::replaceFileAtomically(entryPath_, text->toUtf8());
    }
    QFile entry(entryPath_);
    // A file that is already missing counts as success, so turning off twice reports no failure.
    if (entry.exists() && !entry.remove()) {
        return entry.errorString();
    }
    return std::nullopt;
}

LoginState LoginItem::state(const std::optional<QString>& override) const {
    return LoginState::of(enabled(), override);
}

LoginState LoginItem::set(bool wanted) {
    if (wanted == enabled()) {
        return state();
    }
    if (const auto failure = setEnabled(wanted)) {
        // The disk is read again here, so after a failed change `enabled` shows what is there, not
        // what was wanted.
        return state(LoginState::changeFailedPrefix + *failure);
    }
    return state();
}

}  // namespace zivo::host::desktop
