#include "host/services/voice/wake_hud.h"

#include "host/services/voice/zivo_voice.h"

#include <optional>

namespace zivo::host {

using engine::EncodableValue;

WakeHud::WakeHud(ZivoVoice& voice, VoiceParts& parts, platform::Scheduler& scheduler)
    : voice_(voice), parts_(parts), scheduler_(scheduler) {
    // The HUD reads the reply's level each frame; the service takes the source
    // back when it goes.
    if (parts_.hud) {
        parts_.hud->setOutputLevel(
            [this]() -> std::optional<double> { return parts_.reply ? parts_.reply->outputLevel() : std::nullopt; });
    }
}

WakeHud::~WakeHud() {
    if (parts_.hud) parts_.hud->setOutputLevel({});
}

void WakeHud::showWakeHUD() {
    if (!voice_.enabled) return;
    if (parts_.reply) parts_.reply->prewarm();
    hideHUDTimer_.reset();
    voice_.wakePresentation.awake = true;
    voice_.hud.active = voice_.mode == QLatin1String("control") && voice_.enabled;
    if (voice_.waitingForReply && !voice_.hud.processing) voice_.hud.flashUntil = 0;
    voice_.hud.processing = voice_.waitingForReply;
    voice_.hud.status = QStringLiteral("Listening…");
    voice_.hud.speaking = voice_.responding;
    voice_.hud.thinking = false;
    refreshHud();
    dismissWakeHUD(8);
}

void WakeHud::dismissWakeHUD(double after) {
    hideHUDTimer_.reset();
    if (voice_.conversation) return;
    hideHUDTimer_ = scheduler_.timer(platform::delaySeconds(after), [this] {
        if (voice_.responding || voice_.waitingForReply) return;
        voice_.wakePresentation.awake = false;
        voice_.hud.active = false;
        voice_.hud.processing = false;
        voice_.hud.status = QStringLiteral("Listening for Hi Zivo…");
        voice_.hud.speaking = false;
        voice_.hud.thinking = false;
        refreshHud();
    });
}

void WakeHud::stopWakeTimer() {
    hideHUDTimer_.reset();
}

void WakeHud::refreshHud() {
    if (parts_.hud) parts_.hud->refresh(voice_.hud);
}

void WakeHud::hudInputLevel(double level) {
    if (parts_.hud) parts_.hud->inputLevel(level);
}

// The channel's methods.

void WakeHud::setHUD(const EncodableValue& args, Result result) {
    voice_.hud.enabled = args.asBool().value_or(true);
    refreshHud();
    result->success();
}

void WakeHud::hudCaption(const EncodableValue& args, Result result) {
    const QString* text = args.asString();
    const QString caption = text ? text->trimmed() : QString();
    if (voice_.enabled && !caption.isEmpty()) {
        voice_.hud.caption = caption;
    } else {
        voice_.hud.caption.reset();
    }
    refreshHud();
    result->success();
}

void WakeHud::wakeHUD(const EncodableValue&, Result result) {
    showWakeHUD();
    result->success();
}

}  // namespace zivo::host
