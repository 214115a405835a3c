/*
 * Builds the AppleScript that reads or changes the output volume, and parses the "level,muted"
 * answer such a script returns.
 */
#include "host/services/desktop_control/rules/volume_script.h"

#include <QRegularExpression>
#include <QStringList>

namespace zivo::host::desktop_control {

std::optional<QString> volumeScript(const QString& action, std::optional<long long> level) {
    QStringList lines;
    if (action == QLatin1String("set")) {
        // Setting 0 leaves the mute switch as it is; a level above 0 also unmutes.
        lines = {QStringLiteral("set v to %1").arg(level.value_or(0)), QStringLiteral("set volume output volume v"),
                 QStringLiteral("if v > 0 then set volume without output muted")};
    } else if (action == QLatin1String("up")) {
        lines = {QStringLiteral("set v to v + 10"), QStringLiteral("if v > 100 then set v to 100"),
                 QStringLiteral("set volume output volume v"), QStringLiteral("set volume without output muted")};
    } else if (action == QLatin1String("down")) {
        // Unlike "up", this does not unmute, so a muted output stays muted.
        lines = {QStringLiteral("set v to v - 10"), QStringLiteral("if v < 0 then set v to 0"),
                 QStringLiteral("set volume output volume v")};
    } else if (action == QLatin1String("mute")) {
        lines = {QStringLiteral("set volume with output muted")};
    } else if (action == QLatin1String("unmute")) {
        lines = {QStringLiteral("set volume without output muted")};
    } else if (action != QLatin1String("get")) {
        return std::nullopt;
    }
    // v is read first because "up" and "down" count from it. The answer returns v as the action
    // left it, so "up" from 95 reports 100, while the muted flag is read again at the end.
    return QStringLiteral("set v to output volume of (get volume settings)\n") + lines.join(u'\n') +
           QStringLiteral("\nreturn (v as text) & \",\" & ((output muted of (get volume settings)) as text)");
}

std::optional<VolumeReading> parseVolume(const QString& text) {
    const QStringList pieces = text.split(u',', Qt::SkipEmptyParts);
    if (pieces.size() != 2) return std::nullopt;
    // The anchored pattern is stricter than toLongLong, which by itself would accept spaces around
    // the digits.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!integer.match(pieces[0]).hasMatch()) return std::nullopt;
    bool ok = false;
    const long long level = pieces[0].toLongLong(&ok);
    // Digits that pass the pattern can still be too many for a long long.
    if (!ok) return std::nullopt;
    return VolumeReading{level, pieces[1] == QLatin1String("true")};
}

}  // namespace zivo::host::desktop_control
