#pragma once

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// The longest usable app name, in user-perceived characters.
inline constexpr qsizetype kAppNameLimit = 80;

// `findApp`'s cleaned name: trimmed, lower-cased, every ".app" removed. None
// when that is empty, too long, or holds "/", "\", ":", ";", a line feed or
// a carriage return.
std::optional<QString> appQuery(const QString& name);

// What hide_app matches an app name by: `key` the trimmed name lower-cased
// with every ".app" removed, `display` the trimmed name. None when the
// trimmed name is empty or too long.
struct HideMatch {
    QString key;
    QString display;
};
std::optional<HideMatch> hideMatchKey(const QString& appName);

}  // namespace zivo::host::desktop_control
