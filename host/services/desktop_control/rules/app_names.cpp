/*
 * Turns app names as given into a common lower-case form for matching, refusing unusable ones.
 */
#include "host/services/desktop_control/rules/app_names.h"

#include "host/services/desktop_control/rules/graphemes.h"

namespace zivo::host::desktop_control {
namespace {

QString matchForm(const QString& trimmed) {
    QString out = trimmed.toLower();
    // Runs after lower-casing, so ".APP" goes too, and anywhere in the name, not just at its end.
    out.remove(QLatin1String(".app"));
    return out;
}

}  // namespace

std::optional<QString> appQuery(const QString& name) {
    const QString q = matchForm(name.trimmed());
    // Measured on the cleaned form, whereas `hideMatchKey` measures before ".app" is removed.
    if (q.isEmpty() || graphemeCount(q) > kAppNameLimit) return std::nullopt;
    for (const QChar unusable : {u'/', u'\\', u':', u';', u'\n', u'\r'}) {
        if (q.contains(unusable)) return std::nullopt;
    }
    return q;
}

std::optional<HideMatch> hideMatchKey(const QString& appName) {
    const QString trimmed = appName.trimmed();
    if (trimmed.isEmpty() || graphemeCount(trimmed) > kAppNameLimit) return std::nullopt;
    return HideMatch{matchForm(trimmed), trimmed};
}

}  // namespace zivo::host::desktop_control
