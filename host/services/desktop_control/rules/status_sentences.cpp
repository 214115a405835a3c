#include "host/services/desktop_control/rules/status_sentences.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

namespace zivo::host::desktop_control {

QString spoken(const QStringList& items) {
    if (items.size() < 2) return items.isEmpty() ? QString() : items.front();
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.back();
}

QString runningAppsText(const QStringList& names) {
    QStringList unique;
    for (const QString& name : names) {
        if (!name.isEmpty() && !unique.contains(name)) unique.push_back(name);
    }
    if (unique.isEmpty()) return QStringLiteral("No other apps are running.");
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(unique.begin(), unique.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return QStringLiteral("Running apps: ") + spoken(unique) + u'.';
}

std::optional<BatteryReading> batteryReading(const PowerSource& source) {
    if (!source.current || !source.max || *source.max < 1) return std::nullopt;
    BatteryReading reading;
    reading.plugged = source.plugged;
    const double percent = std::round(static_cast<double>(*source.current) * 100.0 / static_cast<double>(*source.max));
    reading.percent = static_cast<int>(std::clamp(percent, 0.0, 100.0));
    reading.charging = source.charging.value_or(false);
    reading.full = source.full.value_or(false);
    const long long toEmpty = source.timeToEmpty.value_or(-1);
    if (!reading.plugged && toEmpty >= 1) reading.minutes = toEmpty;
    return reading;
}

namespace {

QString duration(long long minutes) {
    if (minutes < 60)
        return QStringLiteral("%1 minute%2").arg(minutes).arg(minutes == 1 ? QString() : QStringLiteral("s"));
    const long long hours = std::llround(static_cast<double>(minutes) / 60.0);
    return hours == 1 ? QStringLiteral("an hour") : QStringLiteral("%1 hours").arg(hours);
}

}  // namespace

std::optional<QString> batteryText(const std::optional<BatteryReading>& reading, bool shortForm) {
    if (!reading) return std::nullopt;
    if (reading->plugged && (reading->full || reading->percent > 99)) {
        return shortForm ? QStringLiteral("Battery full.") : QStringLiteral("Battery is full.");
    }
    QString text = (shortForm ? QStringLiteral("Battery ") : QStringLiteral("Battery is at ")) +
                   QString::number(reading->percent) + u'%';
    if (reading->charging) return text + QStringLiteral(" and charging.");
    if (reading->plugged) return text + QStringLiteral(" and plugged in.");
    if (!reading->minutes) return text + u'.';
    return text + QStringLiteral(", about ") + duration(*reading->minutes) + QStringLiteral(" left.");
}

QString size(std::int64_t bytes) {
    const double gigabytes = std::round(static_cast<double>(bytes) / 1e9);
    if (gigabytes >= 1000) return QString::asprintf("%.1f TB", static_cast<double>(bytes) / 1e12);
    return QStringLiteral("%1 GB").arg(static_cast<long long>(gigabytes));
}

QString networkText(const NetworkState& state) {
    if (state.interface && state.powered) {
        if (!state.ssid.isEmpty()) return QStringLiteral("Connected to Wi-Fi “%1”.").arg(state.ssid);
        if (state.wired) return QStringLiteral("Connected by Ethernet.");
        if (state.online) return QStringLiteral("Wi-Fi is on and you’re online.");
        return QStringLiteral("Wi-Fi is on but not connected.");
    }
    if (state.wired) return QStringLiteral("Connected by Ethernet.");
    if (state.online) return QStringLiteral("Wi-Fi is off, but you’re online.");
    return QStringLiteral("Wi-Fi is off.");
}

}  // namespace zivo::host::desktop_control
