#include "app/supervision/backend_keys.h"

#include "app/supervision/file_writes.h"
#include "platform/env_file/env_file.h"

#include <QtDebug>

#include <filesystem>
#include <stdexcept>

namespace zivo::supervision {

namespace {

// The key file through the reader the backend uses, so a FIFO or a folder
// in its place is refused instead of blocking the window's thread.
QString envFileText(const QString& path) {
    const auto text = platform::readEnvFile(std::filesystem::path(path.toStdString()));
    return text ? QString::fromStdString(*text) : QString();
}

}  // namespace

BackendKeys::BackendKeys(QString dataDir, QString envPath)
    : dataDir_(std::move(dataDir)), envPath_(std::move(envPath)) {}

void BackendKeys::write(const EnvUpdates& keys) const {
    for (const auto& [name, value] : keys) {
        if (!isWritableKeyValue(value.trimmed()))
            throw std::invalid_argument("a key holds a line break or another control character");
    }
    makeFolder(dataDir_);
    const QString text = updateEnvText(envFileText(envPath_), keys);
    // A new owner-only file, flushed and renamed over the old one: the key
    // never sits in a file others can read, and a crash never leaves half.
    replaceFile(envPath_, text.toUtf8());
}

SavedKeys BackendKeys::saved() const {
    try {
        return keysInEnv(envFileText(envPath_));
    } catch (const platform::EnvFileRefused& refused) {
        qWarning().noquote() << "Zivo:" << refused.what();
        return {};
    }
}

}  // namespace zivo::supervision
