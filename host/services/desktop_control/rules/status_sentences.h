#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zivo::host::desktop_control {

// Items read as a list: "a", "a and b", "a, b and c".
QString spoken(const QStringList& items);

// The running-apps report for the apps' names: duplicates once, sorted
// ignoring case.
QString runningAppsText(const QStringList& names);

// One power source as read.
struct PowerSource {
    std::optional<long long> current;
    std::optional<long long> max;
    bool plugged = false;
    std::optional<bool> charging;
    std::optional<bool> full;
    // Minutes to empty; absent or negative while the system estimates.
    std::optional<long long> timeToEmpty;
};

struct BatteryReading {
    int percent = 0;
    bool charging = false;
    bool full = false;
    bool plugged = false;
    std::optional<long long> minutes;
};

// The reading of the first usable source: none without capacities or with a
// maximum below 1.
std::optional<BatteryReading> batteryReading(const PowerSource& source);

// The battery sentence, long ("Battery is at 80% and charging.") or short
// ("Battery 80% and charging."); none without a reading.
std::optional<QString> batteryText(const std::optional<BatteryReading>& reading, bool shortForm);

// A byte count in decimal units: whole gigabytes ("999 GB"), or terabytes
// with one decimal from 1000 GB on ("1.0 TB").
QString size(std::int64_t bytes);

// What the network looks like: the wireless interface (present, powered,
// its network's name) and the path (online, wired).
struct NetworkState {
    bool interface = false;
    bool powered = false;
    QString ssid;
    bool wired = false;
    bool online = false;
};

QString networkText(const NetworkState& state);

}  // namespace zivo::host::desktop_control
