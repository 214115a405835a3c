#pragma once

#include "app/backend_link/backend_request.h"
#include "app/base/clock.h"
#include "app/devices/bluetooth_host.h"
#include "platform/timers/one_shot_timer.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace zivo::devices {

// The devices room's "Add device" page: a phone as the computer's Wi-Fi
// remote through a QR code of a single-use pairing link, or one Bluetooth LE
// device through the host. The link and its expiry live only here; a
// one-second repaint keeps the expiry current on `clock`.
class AddDeviceSheet final : public QWidget {
public:
    AddDeviceSheet(assistant::BackendRequest request, BluetoothHost& bluetooth, const Clock& clock,
                   platform::TimerSource& timers, QWidget* parent = nullptr);
    ~AddDeviceSheet() override;

    // The host's Bluetooth state map, whenever it changes.
    void setBluetooth(const Json& state);
    QCoro::Task<void> pair();
    void setMode(const QString& mode);

    const QString& mode() const { return mode_; }
    const QString& error() const { return error_; }
    const std::optional<Json>& pairing() const { return pairing_; }

private:
    void rebuild();
    QWidget* wifiContent();
    QWidget* bluetoothContent();
    // Runs one Bluetooth command and shows why it failed.
    QCoro::Task<void> command(BluetoothCommand what, QCoro::Task<std::optional<BluetoothRefusal>> sent);
    void armRepaint();

    assistant::BackendRequest request_;
    BluetoothHost& bluetooth_;
    const Clock& clock_;
    platform::TimerSource& timers_;
    QString mode_ = QStringLiteral("wifi");
    QString error_;
    std::optional<Json> pairing_;
    bool starting_ = false;
    std::optional<Instant> expiry_;
    std::unique_ptr<platform::OneShotTimer> repaint_;
    Json bluetoothState_ = Json::object();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QWidget* content_ = nullptr;
    QVBoxLayout* modeHost_;
};

}  // namespace zivo::devices
