#pragma once

#include "app/assistant/turn_ports.h"

#include <QString>

#include <memory>
#include <optional>

class QTimer;

namespace zivo::home {

// Preferences in one JSON document in the app's data folder, replaced whole
// on every write; an unreadable document reads as empty. A write that fails
// is logged and tried again with the next change, and every few seconds
// until one succeeds; the values stand in memory meanwhile.
class FilePreferences final : public assistant::Preferences {
public:
    explicit FilePreferences(QString path);
    ~FilePreferences() override;
    static QString defaultPath();

    std::optional<bool> boolValue(const QString& key) const override;
    // Written at once: the task has ended when it is returned.
    QCoro::Task<void> setBool(QString key, bool value) override;
    std::optional<QString> textValue(const QString& key) const override;
    QCoro::Task<void> setText(QString key, QString value) override;
    // A number stored under the key, whole or not; none for anything else.
    std::optional<double> numberValue(const QString& key) const;

private:
    void save();

    QString path_;
    Json values_ = Json::object();
    bool unsaved_ = false;
    std::unique_ptr<QTimer> retry_;  // made on the first failure
};

}  // namespace zivo::home
