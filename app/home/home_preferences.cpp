/*
 * Holds all preferences in memory as one JSON object and writes the whole object to disk after
 * each change. Reads never touch the disk, so a new value counts at once even when its write
 * fails. A failed save() starts a timer that calls save() again, and a success stops it.
 */
#include "app/home/home_preferences.h"

#include "platform/files/atomic_file.h"

#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

namespace zivo::home {

FilePreferences::FilePreferences(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Parsing without exceptions turns broken text into a value that is not an object, so values_
    // stays empty.
    Json read = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (read.is_object()) values_ = std::move(read);
}

// Defined here because the header only declares QTimer, and destroying retry_ needs the full type.
FilePreferences::~FilePreferences() = default;

QString FilePreferences::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

std::optional<bool> FilePreferences::boolValue(const QString& key) const {
    const auto it = values_.find(key.toStdString());
    // A value of another type reads as unset, so the text "true" is not a bool.
    if (it == values_.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<QString> FilePreferences::textValue(const QString& key) const {
    const auto it = values_.find(key.toStdString());
    if (it == values_.end() || !it->is_string()) return std::nullopt;
    return json::toQString(*it);
}

std::optional<double> FilePreferences::numberValue(const QString& key) const {
    const auto it = values_.find(key.toStdString());
    if (it == values_.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

QCoro::Task<void> FilePreferences::setBool(QString key, bool value) {
    values_[key.toStdString()] = value;
    save();
    co_return;
}

QCoro::Task<void> FilePreferences::setText(QString key, QString value) {
    values_[key.toStdString()] = json::fromQString(value);
    save();
    co_return;
}

void FilePreferences::save() {
    const auto why = platform::replaceFileAtomically(path_, QByteArray::fromStdString(values_.dump(2)));
    if (!why) {
        if (retry_) retry_->stop();
        // The old flag decides: only a success after a failure is logged.
        if (std::exchange(unsaved_, false)) qInfo().noquote() << QStringLiteral("Zivo: preferences are saved again");
        return;
    }
    // Once for each spell of failures, not on every try.
    if (!std::exchange(unsaved_, true))
        qWarning().noquote() << QStringLiteral("Zivo: saving preferences failed: ") + *why;
    if (!retry_) {
        retry_ = std::make_unique<QTimer>();
        retry_->setSingleShot(true);
        retry_->setInterval(std::chrono::seconds(5));
        // The timer belongs to this object, so it cannot fire after `this` is gone.
        QObject::connect(retry_.get(), &QTimer::timeout, [this] { save(); });
    }
    retry_->start();
}

}  // namespace zivo::home
