/*
 * Keeps one Bluetooth selection at a time over a central, together with the status sentence and
 * the device list shown to the app. The first scan makes the central, whose state report then
 * leads to beginScanIfReady; later scans go there directly, and only a powered adapter really
 * scans. Devices come in through discovered, and connect ends the scan, selects one and waits for
 * the central to report it connected, failed or disconnected. Such reports about another device
 * leave the state alone. Fields are changed before report(), because a listener may read the
 * snapshot inside the callback.
 */
#include "host/services/bluetooth/zivo_bluetooth.h"

#include <QList>

#include <algorithm>

namespace zivo::host {

namespace {

using channels::bluetooth::BluetoothSnapshot;

// Names in plain code-point order, so upper case comes before lower case.
bool beforeByName(const QString& a, const QString& b) {
    // QString compares UTF-16 units, where U+1F600 begins with 0xD83D and would come before
    // U+FF21. As whole code points, 0xFF21 comes first.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Only the canonical form: 36 characters, hyphens at their places.
std::optional<QUuid> parseId(const QString& text) {
    // The length turns away the 38-character form with braces, which fromString would also read.
    if (text.size() != 36) return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString gives the null UUID for text it cannot read, but the all-zero text is a valid
    // spelling of that same value, so only the text tells the two apart.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000")) return std::nullopt;
    return id;
}

}  // namespace

ZivoBluetooth::ZivoBluetooth(BleCentralFactory makeCentral, platform::TimerSource& timers,
                             std::function<void()> changed)
    : makeCentral_(std::move(makeCentral)), timers_(timers), changed_(std::move(changed)) {}

ZivoBluetooth::~ZivoBluetooth() = default;

QString ZivoBluetooth::adapterStatus(BleAdapterState state) {
    switch (state) {
        case BleAdapterState::Unsupported:
            return QStringLiteral("Bluetooth LE is not supported on this computer.");
        case BleAdapterState::Unauthorized:
            return QStringLiteral("Allow Zivo to use Bluetooth in Settings → Bluetooth.");
        case BleAdapterState::PoweredOff:
            return QStringLiteral("Turn on Bluetooth in Settings.");
        case BleAdapterState::PoweredOn:
        case BleAdapterState::Resetting:
        case BleAdapterState::Unknown:
            break;
    }
    return QStringLiteral("Waiting for Bluetooth…");
}

QString ZivoBluetooth::idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

BluetoothSnapshot ZivoBluetooth::state() const {
    BluetoothSnapshot s;
    s.status = status_;
    s.scanning = central_ && central_->scanning();
    // found_ stays in the order of discovery. Only the copy is sorted, and the stable sort keeps
    // that order among equal names.
    for (const Found& f : found_) s.nearby.push_back({idText(f.id), f.name});
    std::stable_sort(s.nearby.begin(), s.nearby.end(),
                     [](const BluetoothSnapshot::Nearby& a, const BluetoothSnapshot::Nearby& b) {
                         return beforeByName(a.name, b.name);
                     });
    if (selected_) {
        const Found* entry = find(*selected_);
        s.device = BluetoothSnapshot::Device{idText(*selected_),
                                             entry ? entry->name : QStringLiteral("Bluetooth device"), connected_};
    }
    return s;
}

void ZivoBluetooth::report() {
    if (changed_) changed_();
}

// The pointer leads into found_, so it must not be kept across a change of the list.
const ZivoBluetooth::Found* ZivoBluetooth::find(const QUuid& id) const {
    const auto it = std::find_if(found_.begin(), found_.end(), [&id](const Found& f) { return f.id == id; });
    return it == found_.end() ? nullptr : &*it;
}

void ZivoBluetooth::clearSelection() {
    selected_.reset();
    connected_ = false;
    // Dropping the timer with the selection keeps a time-out of the old attempt from reaching the
    // next one.
    connectionTimer_.reset();
}

void ZivoBluetooth::scan() {
    if (selected_) {
        status_ = QStringLiteral("Disconnect the current Bluetooth device before scanning.");
        report();
        return;
    }
    // Remembered, so that a scan asked for while the adapter is off starts from
    // centralStateChanged when it comes on. It stays set until stopScan, so a new powered-on
    // report during a scan starts it afresh with an empty list.
    wantsScan_ = true;
    if (central_) {
        beginScanIfReady();
        return;
    }
    // The central's first state report follows and starts the scan.
    central_ = makeCentral_ ? makeCentral_(*this) : nullptr;
    if (!central_) {
        status_ = adapterStatus(BleAdapterState::Unsupported);
        report();
    }
}

void ZivoBluetooth::beginScanIfReady() {
    if (!central_) return;
    const BleAdapterState state = central_->state();
    // Reported even when no scan is wanted, so the app also learns that the adapter went off while
    // idle.
    if (state != BleAdapterState::PoweredOn) {
        status_ = adapterStatus(state);
        report();
        return;
    }
    if (!wantsScan_) return;
    // The timer of an earlier scan goes first, or it would cut the new one short.
    scanTimer_.reset();
    found_.clear();
    central_->scan();
    status_ = QStringLiteral("Scanning for compatible Bluetooth LE devices…");
    report();
    scanTimer_ = timers_.start(scanTime, [this] { stopScan(); });
}

void ZivoBluetooth::stopScan() {
    wantsScan_ = false;
    scanTimer_.reset();
    if (central_) central_->stopScan();
    // With a device selected the sentence belongs to its link and is kept. The report still goes
    // out, since the scanning flag may have changed.
    if (!selected_) {
        status_ = found_.empty() ? QStringLiteral("No Bluetooth LE devices found. Try scanning again.")
                                 : QStringLiteral("Select one device to connect.");
    }
    report();
}

void ZivoBluetooth::connect(const QString& idText) {
    if (selected_) {
        status_ = QStringLiteral("Only one Bluetooth connection is allowed. Disconnect it first.");
        report();
        return;
    }
    const std::optional<QUuid> id = parseId(idText);
    const Found* entry = id ? find(*id) : nullptr;
    if (!central_ || central_->state() != BleAdapterState::PoweredOn || !entry) {
        status_ = QStringLiteral("Device unavailable. Scan again.");
        report();
        return;
    }
    // Copied, because entry points into found_ and stopScan calls the listener before the name is
    // used.
    const QString name = entry->name;
    stopScan();
    // Set before central_->connect, so that the central's answers match the selection.
    selected_ = *id;
    connected_ = false;
    status_ = QStringLiteral("Connecting to %1…").arg(name);
    report();
    central_->connect(*id);
    connectionTimer_ = timers_.start(connectTime, [this] {
        if (!selected_ || connected_) return;
        // The selection goes with the central's disconnect report that follows.
        central_->cancelConnection(*selected_);
        status_ = QStringLiteral("Connection timed out. Try another compatible device.");
        report();
    });
}

void ZivoBluetooth::disconnect() {
    // This sends a report of its own, so a disconnect gives two; the sentence set below is the one
    // that stays. The selection is kept until the central answers through disconnected().
    stopScan();
    connectionTimer_.reset();
    if (selected_) {
        central_->cancelConnection(*selected_);
        status_ = QStringLiteral("Disconnecting…");
    } else {
        status_ = QStringLiteral("No Bluetooth device connected.");
    }
    report();
}

void ZivoBluetooth::centralStateChanged() {
    // The link goes with the adapter's power, so the selection is cleared without waiting for a
    // disconnect report. The call below then reports the new adapter sentence.
    if (central_->state() != BleAdapterState::PoweredOn) clearSelection();
    beginScanIfReady();
}

void ZivoBluetooth::discovered(const QUuid& id, const std::optional<QString>& localName,
                               const std::optional<QString>& name, std::optional<bool> connectable) {
    // Checked before the search for a known entry, so at the limit new names for listed devices
    // are dropped too.
    if (found_.size() >= maxDevices) return;
    // An unset value does not equal false, so a device whose central cannot tell is still listed.
    if (connectable == false) return;
    QString shown;
    if (localName) {
        shown = *localName;
    } else if (name) {
        shown = *name;
    } else {
        shown = QStringLiteral("Unnamed device ") + idText(id).left(4);
    }
    const auto known = std::find_if(found_.begin(), found_.end(), [&id](const Found& f) { return f.id == id; });
    if (known != found_.end()) {
        known->name = shown;
    } else {
        found_.push_back({id, shown});
    }
    report();
}

void ZivoBluetooth::connected(const QUuid& id) {
    if (!isSelected(id)) {
        // This link came up late or for another device. It is closed again, so that only the
        // selected one stays.
        central_->cancelConnection(id);
        return;
    }
    connectionTimer_.reset();
    connected_ = true;
    status_ = QStringLiteral("Bluetooth link connected. Data features depend on the device’s supported services.");
    report();
}

void ZivoBluetooth::failedToConnect(const QUuid& id) {
    // A late failure of an earlier device must not end the current attempt.
    if (!isSelected(id)) return;
    clearSelection();
    status_ = QStringLiteral("Couldn’t connect. The device may need its own companion app.");
    report();
}

void ZivoBluetooth::disconnected(const QUuid& id, bool error) {
    if (!isSelected(id)) return;
    // Cleared before the report, so the snapshot no longer shows a device and a new scan or
    // connect is accepted.
    clearSelection();
    status_ = error ? QStringLiteral("Bluetooth connection lost. Scan to reconnect.")
                    : QStringLiteral("Bluetooth device disconnected.");
    report();
}

}  // namespace zivo::host
