#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace zivo::host {

// The host's user defaults: a JSON file, so every value keeps its type (a
// value of another type than expected counts as absent for its reader).
// Written atomically, readable by the user only.
class HostDefaults {
public:
    // $XDG_CONFIG_HOME/Zivo/defaults.json (or ~/.config/Zivo/defaults.json).
    static QString standardPath();

    explicit HostDefaults(QString path);

    // An unreadable or malformed file reads as empty; it is replaced on the
    // next write.
    QJsonValue value(const QString& key) const { return values_.value(key); }
    bool setValue(const QString& key, const QJsonValue& value);
    bool remove(const QString& key);
    const QString& path() const { return path_; }

private:
    bool write() const;

    QString path_;
    QJsonObject values_;
    bool unsaved_ = false;  // the file lacks what values_ holds
};

}  // namespace zivo::host
