#include "host/services/voice/zivo_voice.h"
#include "channels/voice_channel.h"

namespace zivo::host {

namespace {

namespace method = channels::voice::host_method;
namespace key = channels::voice::key;

engine::EncodableMap loginStateMap(const LoginState& state) {
    return {{QString::fromLatin1(key::kSupported), state.supported},
            {QString::fromLatin1(key::kEnabled), state.enabled},
            {QString::fromLatin1(key::kLoginStatus), state.status}};
}

}  // namespace

ZivoVoice::ZivoVoice(engine::MessengerEnd& messenger, desktop::LoginItem& loginItem)
    : channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::voice::kName))) {
    channel_->setMethodCallHandler(
        [&loginItem](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            if (call.method == QLatin1String(method::kLaunchAtLogin)) {
                result->success(loginStateMap(loginItem.state()));
            } else if (call.method == QLatin1String(method::kSetLaunchAtLogin)) {
                // Anything but a Bool changes nothing: the answer is the state as it is.
                const std::optional<bool> wanted = call.arguments.asBool();
                result->success(loginStateMap(wanted ? loginItem.set(*wanted) : loginItem.state()));
            } else {
                result->notImplemented();
            }
        });
}

}  // namespace zivo::host
