#include "host/services/voice/zivo_voice.h"
#include "channels/voice_channel.h"

namespace zivo::host {

ZivoVoice::ZivoVoice(engine::MessengerEnd& messenger)
    : channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::voice::kName))) {
    channel_->setMethodCallHandler(
        [](const engine::MethodCall&, std::unique_ptr<engine::MethodResult> result) { result->notImplemented(); });
}

}  // namespace zivo::host
