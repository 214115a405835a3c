/*
 * Turns the failure results of Qt and of the platform's atomic write into exceptions.
 */
#include "app/supervision/file_writes.h"

#include "platform/files/atomic_file.h"

#include <QDir>

#include <stdexcept>

namespace zivo::supervision {

void makeFolder(const QString& folder) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create " + folder.toStdString());
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    if (const auto error = platform::replaceFileAtomically(path, bytes)) throw std::runtime_error(error->toStdString());
}

}  // namespace zivo::supervision
