#pragma once

#include "channels/bluetooth_payloads.h"
#include "host/services/bluetooth/ble_central.h"
#include "host/services/bluetooth/bluetooth_link.h"
#include "platform/timers/one_shot_timer.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::host {

// The host's Bluetooth LE link for the app's device sheet: a 15 s scan that
// lists at most 50 connectable devices, and one link at a time with a 15 s
// time-out. Nothing is exchanged over the link. Every change ends with
// `changed` (the Bluetooth service sends the snapshot as "bluetoothChanged"); every
// failure is a status sentence, never an error. Main thread only.
class ZivoBluetooth final : public BluetoothLink, private BleCentralDelegate {
public:
    static constexpr int maxDevices = 50;
    static constexpr std::chrono::seconds scanTime{15};
    static constexpr std::chrono::seconds connectTime{15};

    // The central is made by the first scan.
    ZivoBluetooth(BleCentralFactory makeCentral, platform::TimerSource& timers, std::function<void()> changed);
    ~ZivoBluetooth() override;

    void scan() override;
    void stopScan() override;
    void connect(const QString& id) override;
    void disconnect() override;
    engine::EncodableMap snapshot() const override { return state().toMap(); }
    channels::bluetooth::BluetoothSnapshot state() const;

    // The sentence for an adapter that is not on.
    static QString adapterStatus(BleAdapterState state);
    // The identifier as the app sees it: upper-case hexadecimal with hyphens.
    static QString idText(const QUuid& id);

private:
    struct Found {
        QUuid id;
        QString name;  // as listed
    };

    void beginScanIfReady();
    void report();
    const Found* find(const QUuid& id) const;
    bool isSelected(const QUuid& id) const { return selected_ && *selected_ == id; }
    void clearSelection();

    void centralStateChanged() override;
    void discovered(const QUuid& id, const std::optional<QString>& localName, const std::optional<QString>& name,
                    std::optional<bool> connectable) override;
    void connected(const QUuid& id) override;
    void failedToConnect(const QUuid& id) override;
    void disconnected(const QUuid& id, bool error) override;

    BleCentralFactory makeCentral_;
    platform::TimerSource& timers_;
    std::function<void()> changed_;
    std::unique_ptr<BleCentral> central_;
    // The devices of the current scan, in the order they were found.
    std::vector<Found> found_;
    std::optional<QUuid> selected_;
    bool connected_ = false;
    bool wantsScan_ = false;
    std::unique_ptr<platform::OneShotTimer> scanTimer_;
    std::unique_ptr<platform::OneShotTimer> connectionTimer_;
    QString status_ = QStringLiteral("Ready to scan for Bluetooth LE devices.");
};

}  // namespace zivo::host
