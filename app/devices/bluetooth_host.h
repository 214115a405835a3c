#pragma once

#include "app/base/json_value.h"
#include "app/devices/bluetooth_view.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zivo::devices {

// Why the host did not take a Bluetooth command; `reason` is the service's
// message of a refusal.
struct BluetoothRefusal {
    BluetoothFailure failure = BluetoothFailure::unreachable;
    QString reason;
    bool operator==(const BluetoothRefusal&) const = default;
};

// The host's Bluetooth LE link as the devices room uses it. Nothing here
// fails: a failure is an answer.
class BluetoothHost {
public:
    virtual ~BluetoothHost() = default;
    // The link's snapshot map; none when the host answered anything else or
    // could not be reached.
    virtual QCoro::Task<std::optional<Json>> state() = 0;
    // Each command answers why the host did not take it, or nothing.
    virtual QCoro::Task<std::optional<BluetoothRefusal>> scan() = 0;
    virtual QCoro::Task<std::optional<BluetoothRefusal>> stopScan() = 0;
    virtual QCoro::Task<std::optional<BluetoothRefusal>> connect(QString id) = 0;
    virtual QCoro::Task<std::optional<BluetoothRefusal>> disconnect() = 0;
    // Called with each snapshot map the host sends after a change of the
    // link; empty: nobody listens.
    virtual void setChangeHandler(std::function<void(const Json& snapshot)> handler) = 0;
};

}  // namespace zivo::devices
