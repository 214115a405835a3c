#pragma once

#include "engine/method_channel.h"
#include "platform/timers/scheduler.h"

#include <memory>

namespace zivo::host {

class ZivoVoice;
struct VoiceParts;

// The wake HUD: what the floating voice HUD shows and for how long. It shows
// on the wake phrase and hides a few seconds after the last reply unless a
// conversation holds it; the app allows it, captions it and asks for it. The
// HUD's state itself lives in the service; the view reads the reply's level.
class WakeHud {
public:
    using Result = std::unique_ptr<engine::MethodResult>;

    WakeHud(ZivoVoice& voice, VoiceParts& parts, platform::Scheduler& scheduler);
    ~WakeHud();
    WakeHud(const WakeHud&) = delete;
    WakeHud& operator=(const WakeHud&) = delete;

    void showWakeHUD();
    void dismissWakeHUD(double after);
    // Stops the timer that ends the wake presentation.
    void stopWakeTimer();
    void refreshHud();
    // The microphone's level for the HUD's waves.
    void hudInputLevel(double level);

    // The channel's methods, rows of the voice's method table.
    void setHUD(const engine::EncodableValue& args, Result result);
    void hudCaption(const engine::EncodableValue& args, Result result);
    void wakeHUD(const engine::EncodableValue& args, Result result);

private:
    ZivoVoice& voice_;
    VoiceParts& parts_;
    platform::Scheduler& scheduler_;
    std::unique_ptr<platform::OneShotTimer> hideHUDTimer_;
};

}  // namespace zivo::host
