#include "app/home/home_preferences.h"

#include "platform/files/atomic_file.h"

#include <QDebug>
#include <QFile>
#include <QStandardPaths>

namespace zivo::home {

FilePreferences::FilePreferences(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    Json read = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (read.is_object()) values_ = std::move(read);
}

QString FilePreferences::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

std::optional<bool> FilePreferences::boolValue(const QString& key) const {
    const auto it = values_.find(key.toStdString());
    if (it == values_.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

QCoro::Task<void> FilePreferences::setBool(QString key, bool value) {
    values_[key.toStdString()] = value;
    if (const auto why = platform::replaceFileAtomically(path_, QByteArray::fromStdString(values_.dump(2)))) {
        qWarning().noquote() << "Zivo: could not save preferences:" << *why;
    }
    co_return;
}

}  // namespace zivo::home
