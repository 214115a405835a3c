#pragma once

#include "app/devices/bluetooth_host.h"
#include "app/host_link/host_voice.h"

namespace zivo::devices {

// The Bluetooth link over the host's `zivo/bluetooth` channel, given as the
// app's end of it. The channel's events are this object's to hear.
class BluetoothChannelHost final : public BluetoothHost {
public:
    explicit BluetoothChannelHost(assistant::HostVoice& channel);
    ~BluetoothChannelHost() override;
    BluetoothChannelHost(const BluetoothChannelHost&) = delete;
    BluetoothChannelHost& operator=(const BluetoothChannelHost&) = delete;

    QCoro::Task<std::optional<Json>> state() override;
    QCoro::Task<std::optional<BluetoothRefusal>> scan() override;
    QCoro::Task<std::optional<BluetoothRefusal>> stopScan() override;
    QCoro::Task<std::optional<BluetoothRefusal>> connect(QString id) override;
    QCoro::Task<std::optional<BluetoothRefusal>> disconnect() override;
    void setChangeHandler(std::function<void(const Json& snapshot)> handler) override;

private:
    QCoro::Task<std::optional<BluetoothRefusal>> command(const char* method, Json argument);

    assistant::HostVoice& channel_;
};

}  // namespace zivo::devices
