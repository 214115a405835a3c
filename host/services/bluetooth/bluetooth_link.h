#pragma once

#include "engine/encodable_value.h"

#include <QString>

#include <functional>
#include <memory>

namespace zivo::host {

// The Bluetooth LE link, made on the first Bluetooth call.
class BluetoothLink {
public:
    virtual ~BluetoothLink() = default;
    virtual void scan() = 0;
    virtual void stopScan() = 0;
    virtual void connect(const QString& id) = 0;
    virtual void disconnect() = 0;
    virtual engine::EncodableMap snapshot() const = 0;
};
// Makes the link; it calls `changed` after every change of its snapshot.
using BluetoothLinkFactory = std::function<std::unique_ptr<BluetoothLink>(std::function<void()> changed)>;

}  // namespace zivo::host
