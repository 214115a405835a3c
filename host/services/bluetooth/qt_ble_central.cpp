/*
 * Drives Qt's discovery agent and low-energy controller and passes what they report to the
 * delegate. A scan fills a table of devices by identifier, and connect takes its device from that
 * table, so a device must be found before it can be linked. State changes, an unknown device and a
 * cancel are reported from a zero-length timer, after the caller has returned, while found devices
 * and link signals are passed straight on. One controller is held at a time, and it is cut off
 * from this object before it is closed.
 */
#include "host/services/bluetooth/qt_ble_central.h"

#include <QLowEnergyController>
#include <QTimer>

namespace zivo::host {

namespace {

using Agent = QBluetoothDeviceDiscoveryAgent;

// Made once for Zivo: device identifiers from BlueZ addresses live in it.
const QUuid kAddressSpace = QUuid::fromString(QStringLiteral("{6b1f3c52-27d4-4f0e-9a61-3c0e5d7a8b94}"));

}  // namespace

QtBleCentral::QtBleCentral(BleCentralDelegate& delegate)
    : delegate_(delegate), local_(new QBluetoothLocalDevice(this)) {
    QObject::connect(local_, &QBluetoothLocalDevice::hostModeStateChanged, this, [this] {
        // An error from an earlier scan outranks the power mode in stateOf, so it is forgotten
        // once the mode changes.
        lastError_ = Agent::NoError;
        stateChangedLater();
    });
    // Posted, so that the owner has stored its pointer to this central before centralStateChanged
    // reads it.
    stateChangedLater();
}

QtBleCentral::~QtBleCentral() {
    if (agent_) agent_->stop();
    dropController();
}

BleAdapterState QtBleCentral::stateOf(bool adapterValid, bool poweredOn, Agent::Error error) {
    if (!adapterValid) return BleAdapterState::Unsupported;
    // The error is looked at before the power flag: PoweredOffError gives PoweredOff even when
    // poweredOn is true. Errors not named here leave the choice to the flag.
    switch (error) {
        case Agent::MissingPermissionsError:
            return BleAdapterState::Unauthorized;
        case Agent::PoweredOffError:
            return BleAdapterState::PoweredOff;
        case Agent::InvalidBluetoothAdapterError:
        case Agent::UnsupportedPlatformError:
        case Agent::UnsupportedDiscoveryMethod:
            return BleAdapterState::Unsupported;
        case Agent::InputOutputError:
            return BleAdapterState::Resetting;
        default:
            break;
    }
    return poweredOn ? BleAdapterState::PoweredOn : BleAdapterState::PoweredOff;
}

BleAdapterState QtBleCentral::state() const {
    return stateOf(local_->isValid(), local_->hostMode() != QBluetoothLocalDevice::HostPoweredOff, lastError_);
}

QUuid QtBleCentral::idOfAddress(const QString& address) {
    // Upper case first, so aa:bb:cc:dd:ee:01 and AA:BB:CC:DD:EE:01 give the same identifier.
    return QUuid::createUuidV5(kAddressSpace, address.toUpper());
}

QUuid QtBleCentral::idOf(const QBluetoothDeviceInfo& info) {
    if (!info.deviceUuid().isNull()) return info.deviceUuid();
    return idOfAddress(info.address().toString());
}

bool QtBleCentral::scanning() const {
    return agent_ && agent_->isActive();
}

void QtBleCentral::scan() {
    if (!agent_) {
        agent_ = new Agent(this);
        // The link ends the scan itself.
        agent_->setLowEnergyDiscoveryTimeout(0);
        QObject::connect(agent_, &Agent::deviceDiscovered, this, &QtBleCentral::deviceFound);
        QObject::connect(agent_, &Agent::errorOccurred, this, [this](Agent::Error error) {
            lastError_ = error;
            stateChangedLater();
        });
    }
    found_.clear();
    lastError_ = Agent::NoError;
    agent_->start(Agent::LowEnergyMethod);
}

void QtBleCentral::stopScan() {
    if (agent_ && agent_->isActive()) agent_->stop();
}

void QtBleCentral::deviceFound(const QBluetoothDeviceInfo& info) {
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    const QUuid id = idOf(info);
    // Only the first sighting in a scan is passed on; a later one is dropped, even with a new
    // name.
    if (found_.contains(id)) return;
    found_.insert(id, info);
    const QString name = info.name();
    // BlueZ offers no connectable flag: every device it lists is offered.
    delegate_.discovered(id, name.isEmpty() ? std::nullopt : std::optional<QString>(name), std::nullopt, std::nullopt);
}

void QtBleCentral::connect(const QUuid& id) {
    dropController();
    linkId_ = id;
    linkUp_ = false;
    linkError_ = false;
    const auto it = found_.constFind(id);
    if (it == found_.constEnd()) {
        // Posted, so the caller can finish setting up its attempt before it hears of the failure.
        QTimer::singleShot(0, this, [this, id] { delegate_.failedToConnect(id); });
        return;
    }
    controller_ = QLowEnergyController::createCentral(*it, this);
    QObject::connect(controller_, &QLowEnergyController::connected, this, [this, id] {
        linkUp_ = true;
        delegate_.connected(id);
    });
    QObject::connect(controller_, &QLowEnergyController::errorOccurred, this, [this, id] {
        // Once the link is up, an error only marks it, and the disconnected signal reports the end
        // with that mark. Before that, the error itself ends the attempt.
        if (linkUp_) {
            linkError_ = true;
            return;
        }
        dropController();
        delegate_.failedToConnect(id);
    });
    QObject::connect(controller_, &QLowEnergyController::disconnected, this, [this, id] {
        const bool error = linkError_;
        dropController();
        delegate_.disconnected(id, error);
    });
    controller_->connectToDevice();
}

void QtBleCentral::cancelConnection(const QUuid& id) {
    if (controller_ && id == linkId_) dropController();
    // Posted even when no controller matched, because dropController cuts off the signal that
    // would otherwise report the end.
    QTimer::singleShot(0, this, [this, id] { delegate_.disconnected(id, false); });
}

void QtBleCentral::dropController() {
    if (!controller_) return;
    QLowEnergyController* controller = controller_;
    controller_.clear();
    // Cut off first, so that closing the link sends nothing back here. The controller is deleted
    // later because this also runs inside its own signals, where deleting it at once would destroy
    // it while it is still emitting.
    QObject::disconnect(controller, nullptr, this, nullptr);
    controller->disconnectFromDevice();
    controller->deleteLater();
}

void QtBleCentral::stateChangedLater() {
    QTimer::singleShot(0, this, [this] { delegate_.centralStateChanged(); });
}

}  // namespace zivo::host
