#pragma once

#include "app/assistant/turn_ports.h"

#include <QString>

#include <optional>

namespace zivo::home {

// The app's stored preferences as the workspace reads and writes them.
class HomePreferences : public assistant::PreferenceReader {
public:
    virtual void setBool(const QString& key, bool value) = 0;
};

// Preferences in one JSON document in the app's data folder, replaced whole
// on every write; an unreadable document reads as empty.
class FilePreferences final : public HomePreferences {
public:
    explicit FilePreferences(QString path);
    static QString defaultPath();

    std::optional<bool> boolValue(const QString& key) const override;
    void setBool(const QString& key, bool value) override;

private:
    QString path_;
    Json values_ = Json::object();
};

}  // namespace zivo::home
