#include "app/documents/save_failure.h"

#include <cerrno>
#include <cstring>

namespace zivo::documents {
namespace {

// The system's reason as the middle of a sentence: "input/output error".
QString reason(int code) {
    QString text = QString::fromLocal8Bit(std::strerror(code));
    if (!text.isEmpty()) text[0] = text[0].toLower();
    return text;
}

}  // namespace

QString SaveFailure::causeSentence() const {
    if (unreadable()) {
        switch (code) {
            case EISDIR:
                return QStringLiteral("Zivo can’t read your reminders file %1: it is a folder.").arg(unreadableFile);
            case EACCES:
            case EPERM:
                return QStringLiteral("Zivo can’t read your reminders file %1: it may not be read.")
                    .arg(unreadableFile);
            case 0:
                return QStringLiteral("Zivo can’t read your reminders file %1.").arg(unreadableFile);
            default:
                return QStringLiteral("Zivo can’t read your reminders file %1: %2.").arg(unreadableFile, reason(code));
        }
    }
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("Your disk is full.");
        case EACCES:
        case EPERM:
        case EROFS:
            if (!folder.isEmpty()) return QStringLiteral("Zivo can’t write to %1.").arg(folder);
            break;
        default:
            break;
    }
    if (code == 0) return QStringLiteral("Zivo can’t write your reminders file.");
    return QStringLiteral("Zivo can’t write your reminders file: %1.").arg(reason(code));
}

QString SaveFailure::reminderSentence() const {
    if (!unreadable()) {
        switch (code) {
            case ENOSPC:
            case EDQUOT:
                return QStringLiteral("Your disk is full, so this reminder isn’t saved yet.");
            case EACCES:
            case EPERM:
            case EROFS:
                if (!folder.isEmpty()) return causeSentence();
                break;
            default:
                break;
        }
    }
    return causeSentence() + QStringLiteral(" This reminder isn’t saved yet.");
}

const UnsavedChange* SaveState::change(const QString& reminderId) const {
    if (!failure) return nullptr;
    for (const UnsavedChange& change : changes)
        if (change.kind != UnsavedChange::Kind::settings && change.reminderId == reminderId) return &change;
    return nullptr;
}

}  // namespace zivo::documents
