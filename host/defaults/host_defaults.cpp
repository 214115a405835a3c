/*
 * Holds a JSON object in memory and mirrors it to one file. The constructor loads the file once,
 * reads are answered from memory, and a change rewrites the whole object through an atomic
 * replace. A failed write keeps the change in memory and sets a flag, so the next set or removal
 * writes again even if it alters nothing.
 */
#include "host/defaults/host_defaults.h"

#include "host/defaults/host_log.h"
#include "platform/files/atomic_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace zivo::host {

QString HostDefaults::standardPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zivo/defaults.json");
}

HostDefaults::HostDefaults(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // An array such as [1, 2] parses without an error yet is no object, so both tests are needed.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(zivoWindowLog) << "defaults file unreadable, starting empty:" << error.errorString();
        return;
    }
    values_ = document.object();
}

bool HostDefaults::setValue(const QString& key, const QJsonValue& value) {
    // An unchanged value needs no write, unless an earlier write failed and
    // the file still lacks it.
    if (!unsaved_ && values_.value(key) == value && values_.contains(key)) {
        return true;
    }
    // Memory changes before the write, so the new value can be read in this run even if the write
    // fails.
    values_.insert(key, value);
    unsaved_ = !write();
    return !unsaved_;
}

bool HostDefaults::remove(const QString& key) {
    if (!unsaved_ && !values_.contains(key)) {
        return true;
    }
    values_.remove(key);
    unsaved_ = !write();
    return !unsaved_;
}

bool HostDefaults::write() const {
    const QByteArray bytes = QJsonDocument(values_).toJson(QJsonDocument::Indented);
    if (const auto error = platform::replaceFileAtomically(path_, bytes)) {
        qCWarning(zivoWindowLog) << "defaults write failed:" << *error;
        return false;
    }
    return true;
}

}  // namespace zivo::host
