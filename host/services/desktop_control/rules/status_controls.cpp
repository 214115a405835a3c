#include "host/services/desktop_control/rules/status_controls.h"

#include "host/services/desktop_control/rules/clamp.h"
#include "host/services/desktop_control/rules/status_sentences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zivo::host::desktop_control {

std::variant<VolumeRequest, StatusOutcome> volumeRequest(const std::optional<QString>& action,
                                                         const std::optional<QString>& level) {
    const QString name = action.value_or(QStringLiteral("get"));
    static const QStringList known = {QStringLiteral("set"),  QStringLiteral("up"),     QStringLiteral("down"),
                                      QStringLiteral("mute"), QStringLiteral("unmute"), QStringLiteral("get")};
    if (!known.contains(name)) {
        return StatusOutcome{false, QStringLiteral("I can set the volume, turn it up or down, or mute it.")};
    }
    const std::optional<long long> limited = clamp(level, 0, 100);
    if (name == QLatin1String("set") && !limited) {
        return StatusOutcome{false, QStringLiteral("Tell me a volume level from 0 to 100.")};
    }
    return VolumeRequest{name, name == QLatin1String("set") ? limited : std::nullopt};
}

VolumeChange volumeChange(const VolumeRequest& request, SinkState current) {
    const QString& action = request.action;
    if (action == QLatin1String("set")) {
        const long long level = request.level.value_or(0);
        if (level > 0) return {level, false, {level, false}};
        return {level, std::nullopt, {level, current.muted}};
    }
    if (action == QLatin1String("up")) {
        const long long level = std::min<long long>(current.level + 10, 100);
        return {level, false, {level, false}};
    }
    if (action == QLatin1String("down")) {
        const long long level = std::max<long long>(current.level - 10, 0);
        return {level, std::nullopt, {level, current.muted}};
    }
    if (action == QLatin1String("mute")) return {std::nullopt, true, {current.level, true}};
    if (action == QLatin1String("unmute")) return {std::nullopt, false, {current.level, false}};
    return {std::nullopt, std::nullopt, {current.level, current.muted}};
}

StatusOutcome volumeOutcome(const QString& action, const std::optional<VolumeReading>& reading) {
    if (!reading) {
        return {false, action == QLatin1String("get") ? QStringLiteral("The system couldn’t read the volume.")
                                                      : QStringLiteral("The system couldn’t change the volume.")};
    }
    if (action == QLatin1String("mute")) return {true, QStringLiteral("Muted.")};
    if (action == QLatin1String("unmute"))
        return {true, QStringLiteral("Unmuted. Volume is at %1%.").arg(reading->level)};
    return {true, QStringLiteral("Volume is at %1%%2")
                      .arg(reading->level)
                      .arg(reading->muted ? QStringLiteral(" but muted.") : QStringLiteral("."))};
}

std::optional<SinkState> pactlSinkState(const QByteArray& json, const QString& sink) {
    const QJsonArray sinks = QJsonDocument::fromJson(json).array();
    for (const QJsonValue& item : sinks) {
        const QJsonObject entry = item.toObject();
        if (entry.value(QStringLiteral("name")).toString() != sink) continue;
        const QJsonValue mute = entry.value(QStringLiteral("mute"));
        const QJsonObject channels = entry.value(QStringLiteral("volume")).toObject();
        if (!mute.isBool() || channels.isEmpty()) return std::nullopt;
        long long sum = 0;
        for (const QJsonValue& channel : channels) {
            QString percent = channel.toObject().value(QStringLiteral("value_percent")).toString();
            if (!percent.endsWith(u'%')) return std::nullopt;
            percent.chop(1);
            bool ok = false;
            sum += percent.toLongLong(&ok);
            if (!ok) return std::nullopt;
        }
        const double average = std::round(static_cast<double>(sum) / static_cast<double>(channels.size()));
        return SinkState{static_cast<long long>(std::clamp(average, 0.0, 100.0)), mute.toBool()};
    }
    return std::nullopt;
}

long long brightnessTarget(long long current, long long max, bool up, long long steps) {
    const auto delta =
        static_cast<long long>(std::llround(static_cast<double>(steps) * static_cast<double>(max) / 16.0));
    return std::clamp(up ? current + delta : current - delta, 0LL, std::max(max, 0LL));
}

std::optional<bool> focusRequest(const std::optional<QString>& on) {
    if (on == QStringLiteral("true")) return true;
    if (on == QStringLiteral("false")) return false;
    return std::nullopt;
}

StatusOutcome focusOutcome(bool on, bool done, const QString& shownFocusFolder) {
    if (done) return {true, on ? QStringLiteral("Do Not Disturb is on.") : QStringLiteral("Do Not Disturb is off.")};
    return {false, QStringLiteral("Create two workflows named “Zivo Focus On” and “Zivo Focus Off” in ") +
                       shownFocusFolder + QStringLiteral(" that turn Do Not Disturb on and off, then try again.")};
}

StatusOutcome storageOutcome(const std::optional<StorageReading>& reading) {
    if (!reading) return {false, QStringLiteral("The system couldn’t read your storage.")};
    return {true, QStringLiteral("You have %1 free of %2.").arg(size(reading->free), size(reading->total))};
}

QString combinedStatus(const std::optional<VolumeReading>& volume, const std::optional<QString>& batteryShort,
                       const std::optional<StorageReading>& storage, const QString& network) {
    QStringList parts;
    if (volume) {
        parts.push_back(volume->muted ? QStringLiteral("Volume muted.")
                                      : QStringLiteral("Volume %1%.").arg(volume->level));
    }
    if (batteryShort) parts.push_back(*batteryShort);
    if (storage) parts.push_back(size(storage->free) + QStringLiteral(" free."));
    parts.push_back(network);
    return parts.join(u' ');
}

}  // namespace zivo::host::desktop_control
