#pragma once

#include "app/host_link/host_voice.h"
#include "channels/voice_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

namespace zivo::assistant {

// A host channel, `zivo/voice` unless named, on the app's end of the
// engine's messenger.
class VoiceChannelHost final : public HostVoice {
public:
    explicit VoiceChannelHost(engine::MessengerEnd& appEnd, const char* channel = channels::voice::kName);
    QCoro::Task<HostAnswer> call(QString method, Json arguments) override;
    void setEventHandler(HostEventHandler handler) override;

private:
    engine::MethodChannel channel_;
};

// One call of `method` on a host channel with JSON-shaped arguments, its
// answer told apart as a host without the method, an error or a value.
QCoro::Task<HostAnswer> callChannel(engine::MethodChannel& channel, QString method, Json arguments);

// A message value and its JSON form. Typed lists become plain lists of
// numbers; a map's keys that are not texts are written as text.
engine::EncodableValue encodableOf(const Json& value);
Json jsonOf(const engine::EncodableValue& value);

}  // namespace zivo::assistant
