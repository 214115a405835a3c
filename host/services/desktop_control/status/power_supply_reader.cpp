/*
 * Goes through the power supplies twice in name order: first for the mains adapters, then for the
 * battery, whose plugged state depends on all the adapters together. The first battery that
 * qualifies ends the search. Values are small text files that a driver may not offer, so most
 * readings have a second source or a fallback.
 */
#include "host/services/desktop_control/status/power_supply_reader.h"

#include <QDir>
#include <QFile>

namespace zivo::host::desktop_control {
namespace {

QString field(const QString& folder, const char* name) {
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(256)).trimmed();
}

// Empty text does not parse, so a missing file gives none and is never mistaken for 0.
std::optional<long long> number(const QString& folder, const char* name) {
    bool ok = false;
    const long long value = field(folder, name).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Minutes to empty while discharging: the stored amount over the rate it
// drains at, in whole minutes; -1 where the supply gives no rate.
long long timeToEmpty(const QString& folder) {
    // An amount over its hourly rate gives hours, so the amount is multiplied by 60 first to keep
    // the minutes through the whole-number division: 45000000 over 10000000 gives 270, not 4
    // hours. A rate of 0 is refused before it can divide.
    const auto ratio = [&](const char* now, const char* rate) -> std::optional<long long> {
        const auto amount = number(folder, now);
        const auto drain = number(folder, rate);
        if (!amount || !drain || *drain <= 0 || *amount < 0) return std::nullopt;
        return *amount * 60 / *drain;
    };
    // Energy goes with power and charge with current; mixing the pairs would mix units.
    if (const auto minutes = ratio("energy_now", "power_now")) return *minutes;
    if (const auto minutes = ratio("charge_now", "current_now")) return *minutes;
    return -1;
}

}  // namespace

std::optional<PowerSource> readPowerSource(const QString& sysfsRoot) {
    const QDir supplies(sysfsRoot + QStringLiteral("/class/power_supply"));
    const QStringList names = supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    std::optional<bool> mainsOnline;
    for (const QString& name : names) {
        const QString folder = supplies.filePath(name);
        if (field(folder, "type") != QLatin1String("Mains")) continue;
        // One adapter online is enough. With adapters present but all offline this holds false,
        // which differs from none, the case without any adapter.
        mainsOnline = mainsOnline.value_or(false) || field(folder, "online") == QLatin1String("1");
    }
    for (const QString& name : names) {
        const QString folder = supplies.filePath(name);
        if (field(folder, "type") != QLatin1String("Battery") || field(folder, "scope") == QLatin1String("Device")) {
            continue;
        }
        PowerSource source;
        // Both values must come from the same pair, since only their ratio means something across
        // units. A pair with one half missing falls through to the next.
        if (const auto now = number(folder, "energy_now"), full = number(folder, "energy_full"); now && full) {
            source.current = now;
            source.max = full;
        } else if (const auto chargeNow = number(folder, "charge_now"), chargeFull = number(folder, "charge_full");
                   chargeNow && chargeFull) {
            source.current = chargeNow;
            source.max = chargeFull;
        } else if (const auto capacity = number(folder, "capacity")) {
            // `capacity` is already a percentage, hence the range of 100.
            source.current = capacity;
            source.max = 100;
        }
        const QString status = field(folder, "status");
        // The battery's status decides only when no supply is of type Mains. "Not charging" then
        // counts as plugged, since a battery running the machine reports "Discharging".
        source.plugged = mainsOnline.value_or(status == QLatin1String("Charging") || status == QLatin1String("Full") ||
                                              status == QLatin1String("Not charging"));
        source.charging = status == QLatin1String("Charging");
        source.full = status == QLatin1String("Full");
        source.timeToEmpty = status == QLatin1String("Discharging") ? timeToEmpty(folder) : -1;
        return source;
    }
    return std::nullopt;
}

}  // namespace zivo::host::desktop_control
