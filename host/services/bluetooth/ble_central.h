#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

// The local Bluetooth adapter as the link sees it.
enum class BleAdapterState { Unknown, Resetting, Unsupported, Unauthorized, PoweredOff, PoweredOn };

// What the central reports, always on the main loop and never from inside
// one of its own calls.
class BleCentralDelegate {
public:
    virtual ~BleCentralDelegate() = default;
    // The adapter's state changed; the first report follows the central's creation.
    virtual void centralStateChanged() = 0;
    // A device was seen. `localName`: the name it advertises; `name`: the one
    // the system knows it by; `connectable`: the advertised flag, when given.
    virtual void discovered(const QUuid& id, const std::optional<QString>& localName,
                            const std::optional<QString>& name, std::optional<bool> connectable) = 0;
    virtual void connected(const QUuid& id) = 0;
    virtual void failedToConnect(const QUuid& id) = 0;
    // A link or an attempt ended; `error` when it was not asked for.
    virtual void disconnected(const QUuid& id, bool error) = 0;
};

// The Bluetooth LE central role: scanning and links, without services.
class BleCentral {
public:
    virtual ~BleCentral() = default;
    virtual BleAdapterState state() const = 0;
    virtual bool scanning() const = 0;
    // Every advertising device, each reported once per scan.
    virtual void scan() = 0;
    virtual void stopScan() = 0;
    virtual void connect(const QUuid& id) = 0;
    // Ends a link or an attempt; `disconnected` follows.
    virtual void cancelConnection(const QUuid& id) = 0;
};

using BleCentralFactory = std::function<std::unique_ptr<BleCentral>(BleCentralDelegate& delegate)>;

}  // namespace zivo::host
