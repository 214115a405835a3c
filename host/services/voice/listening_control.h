#pragma once

#include "engine/method_channel.h"
#include "platform/timers/scheduler.h"

#include <memory>

namespace zivo::host {

class ZivoVoice;
struct VoiceParts;

// Listening control: the app's start, stop, pause, resume, sleep, hold and
// barge-in switch, each told to the service as what the user asked for.
class ListeningControl {
public:
    using Result = std::unique_ptr<engine::MethodResult>;

    ListeningControl(ZivoVoice& voice, VoiceParts& parts, platform::Scheduler& scheduler);
    ListeningControl(const ListeningControl&) = delete;
    ListeningControl& operator=(const ListeningControl&) = delete;

    // The channel's methods, rows of the voice's method table.
    void start(const engine::EncodableValue& args, Result result);
    void stop(const engine::EncodableValue& args, Result result);
    void pause(const engine::EncodableValue& args, Result result);
    void sleep(const engine::EncodableValue& args, Result result);
    void hold(const engine::EncodableValue& args, Result result);
    void resume(const engine::EncodableValue& args, Result result);
    void setLive(const engine::EncodableValue& args, Result result);

private:
    ZivoVoice& voice_;
    VoiceParts& parts_;
    platform::Scheduler& scheduler_;
};

}  // namespace zivo::host
