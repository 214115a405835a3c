#pragma once

#include "app/assistant/host_voice.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

namespace zivo::assistant {

// `zivo/voice` on the app's end of the engine's messenger.
class VoiceChannelHost final : public HostVoice {
public:
    explicit VoiceChannelHost(engine::MessengerEnd& appEnd);
    QCoro::Task<HostAnswer> call(QString method, Json arguments) override;
    void setEventHandler(HostEventHandler handler) override;

private:
    engine::MethodChannel channel_;
};

// A message value and its JSON form. Typed lists become plain lists of
// numbers; a map's keys that are not texts are written as text.
engine::EncodableValue encodableOf(const Json& value);
Json jsonOf(const engine::EncodableValue& value);

}  // namespace zivo::assistant
