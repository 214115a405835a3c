#pragma once

#include "host/services/bluetooth/ble_central.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

class QLowEnergyController;

namespace zivo::host {

// The central over Qt Bluetooth (BlueZ on Linux): discovery with the
// low-energy method only, one low-energy controller for the link. BlueZ
// gives devices by address; each address becomes a stable UUID. Without
// an adapter or a Bluetooth service the adapter reads as unsupported.
class QtBleCentral final : public QObject, public BleCentral {
    Q_OBJECT
public:
    explicit QtBleCentral(BleCentralDelegate& delegate);
    ~QtBleCentral() override;

    BleAdapterState state() const override;
    bool scanning() const override;
    void scan() override;
    void stopScan() override;
    void connect(const QUuid& id) override;
    void cancelConnection(const QUuid& id) override;

    // The adapter state from what Qt reports: whether there is an adapter,
    // whether it is on, and the last discovery error since it last changed.
    static BleAdapterState stateOf(bool adapterValid, bool poweredOn, QBluetoothDeviceDiscoveryAgent::Error error);
    // A device's identifier: its own UUID where the system gives one, else
    // one made from its address, the same on every run.
    static QUuid idOf(const QBluetoothDeviceInfo& info);
    static QUuid idOfAddress(const QString& address);

private:
    void stateChangedLater();
    void deviceFound(const QBluetoothDeviceInfo& info);
    void dropController();

    BleCentralDelegate& delegate_;
    QBluetoothLocalDevice* local_;
    QBluetoothDeviceDiscoveryAgent* agent_ = nullptr;
    QBluetoothDeviceDiscoveryAgent::Error lastError_ = QBluetoothDeviceDiscoveryAgent::NoError;
    // The devices of the current scan.
    QHash<QUuid, QBluetoothDeviceInfo> found_;
    QPointer<QLowEnergyController> controller_;
    QUuid linkId_;
    bool linkUp_ = false;
    bool linkError_ = false;
};

}  // namespace zivo::host
