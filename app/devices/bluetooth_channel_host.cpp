/*
 * Turns Bluetooth requests into calls over a host channel and folds each outcome, thrown
 * exceptions included, into a return value. The four commands share one helper that sorts answers
 * into refusals, while the state query reduces every failure to an empty optional. Events travel
 * the other way, through a filter to the one handler installed. The channel is held by reference
 * and used again on destruction, so it must outlive this object.
 */
#include "app/devices/bluetooth_channel_host.h"

#include "app/host_link/voice_channel_host.h"
#include "channels/bluetooth_channel.h"

namespace zivo::devices {

namespace method = channels::bluetooth::host_method;
using assistant::HostAnswer;

BluetoothChannelHost::BluetoothChannelHost(assistant::HostVoice& channel) : channel_(channel) {}

BluetoothChannelHost::~BluetoothChannelHost() {
    // The channel lives on, and a handler left there could still be called after its listener is
    // gone.
    channel_.setEventHandler(nullptr);
}

QCoro::Task<std::optional<Json>> BluetoothChannelHost::state() {
    try {
        HostAnswer answer = co_await channel_.call(QString::fromLatin1(method::kBluetoothState), nullptr);
        // A null, text or list value falls through to the same empty result as an error.
        if (answer.kind == HostAnswer::Kind::Value && answer.value.is_object()) co_return std::move(answer.value);
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<BluetoothRefusal>> BluetoothChannelHost::scan() {
    return command(method::kScanBluetooth, nullptr);
}

QCoro::Task<std::optional<BluetoothRefusal>> BluetoothChannelHost::stopScan() {
    return command(method::kStopBluetoothScan, nullptr);
}

QCoro::Task<std::optional<BluetoothRefusal>> BluetoothChannelHost::connect(QString id) {
    // The id travels as a bare JSON string, not inside a map.
    return command(method::kConnectBluetooth, json::fromQString(id));
}

QCoro::Task<std::optional<BluetoothRefusal>> BluetoothChannelHost::disconnect() {
    return command(method::kDisconnectBluetooth, nullptr);
}

QCoro::Task<std::optional<BluetoothRefusal>> BluetoothChannelHost::command(const char* name, Json argument) {
    try {
        const HostAnswer answer = co_await channel_.call(QString::fromLatin1(name), std::move(argument));
        // A plain value counts as success whatever it holds; it reaches the final return unread.
        if (answer.kind == HostAnswer::Kind::NotImplemented)
            co_return BluetoothRefusal{BluetoothFailure::noService, {}};
        if (answer.kind == HostAnswer::Kind::Error)
            co_return BluetoothRefusal{BluetoothFailure::refused, answer.message};
    } catch (...) {
        co_return BluetoothRefusal{BluetoothFailure::unreachable, {}};
    }
    co_return std::nullopt;
}

void BluetoothChannelHost::setChangeHandler(std::function<void(const Json& snapshot)> handler) {
    // An empty std::function throws when called, so it is never wrapped in the lambda below.
    if (!handler) {
        channel_.setEventHandler(nullptr);
        return;
    }
    channel_.setEventHandler(
        [handler = std::move(handler)](QString event, engine::EncodableValue arguments) -> QCoro::Task<void> {
            // Anything but a map changes nothing.
            if (event == QLatin1String(channels::bluetooth::app_method::kBluetoothChanged) && arguments.asMap()) {
                handler(assistant::jsonOf(arguments));
            }
            co_return;
        });
}

}  // namespace zivo::devices
