#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zivo::host::desktop_control {

// One of the ten apps the assistant names by key: the name it matches a
// request by, and the desktop-file ids that stand for it here, tried in
// order. The answer names the entry found by its own Name=.
struct BuiltInApp {
    QString key;
    QString displayName;
    QStringList desktopIds;
};

// The built-in app table (`apps`).
const std::vector<BuiltInApp>& apps();

// The row of a key, compared exactly; null for any other text.
const BuiltInApp* builtInApp(const QString& key);

}  // namespace zivo::host::desktop_control
