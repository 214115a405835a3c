/*
 * Keeps the host's settings as one JSON object, held in memory and stored in a file. The
 * constructor loads the file once, and setValue changes the object and has write store all of it
 * again. Failures are logged, and setValue passes a failed write on as false.
 */
#include "runner/host_defaults.h"

#include "runner/host_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cstdio>

namespace zivo::host {

QString HostDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zivo/defaults.json");
}

// A file that cannot be opened, as before the first write, leaves the settings empty without a
// warning; one that is not a JSON object does so with a warning.
HostDefaults::HostDefaults(QString path) : path_(std::move(path))
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(zivoWindowLog) << "defaults file unreadable, starting empty:" << error.errorString();
        return;
    }
    values_ = document.object();
}

bool HostDefaults::setValue(const QString& key, const QJsonValue& value)
{
    // An unchanged value costs no disk write. A missing key reads as Undefined, so contains is
    // needed to tell that the key is really there.
    if (values_.value(key) == value && values_.contains(key)) {
        return true;
    }
    values_.insert(key, value);
    return write();
}

bool HostDefaults::write() const
{
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(zivoWindowLog) << "defaults write failed: cannot create" << info.absolutePath();
        return false;
    }
    // The temporary file sits beside the target because a rename cannot cross file systems.
    const QString temporary = path_ + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(zivoWindowLog) << "defaults write failed:" << file.errorString();
        return false;
    }
    const QByteArray bytes = QJsonDocument(values_).toJson(QJsonDocument::Indented);
    // QFile buffers what it is given, so a full disk may show only at the flush. Until both
    // succeed, the old file stays untouched.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        qCWarning(zivoWindowLog) << "defaults write failed:" << file.errorString();
        file.close();
        QFile::remove(temporary);
        return false;
    }
    file.close();
    // QFile::rename does not replace an existing file; POSIX rename does, atomically.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path_).constData()) != 0) {
        qCWarning(zivoWindowLog) << "defaults write failed: rename";
        QFile::remove(temporary);
        return false;
    }
    return true;
}

}  // namespace zivo::host
