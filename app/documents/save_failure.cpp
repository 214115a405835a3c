#include "app/documents/save_failure.h"

#include <cerrno>
#include <cstring>

namespace zivo::documents {

QString SaveFailure::reminderSentence() const {
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("Your disk is full, so this reminder isn’t saved yet.");
        case EACCES:
        case EPERM:
        case EROFS:
            if (!folder.isEmpty()) return QStringLiteral("Zivo can’t write to %1.").arg(folder);
            break;
        default:
            break;
    }
    if (code == 0) return QStringLiteral("This reminder isn’t saved yet.");
    return QStringLiteral("This reminder isn’t saved yet: %1.").arg(QString::fromLocal8Bit(std::strerror(code)));
}

}  // namespace zivo::documents
