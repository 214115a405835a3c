/*
 * Times the wake presentation and passes HUD changes to the view, which may be absent. Showing it
 * starts an eight-second timer, and each new request replaces the timer before it.
 */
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
        // Looks the reply part up on every read, so a missing one just gives no level. The source
        // captures this, hence the destructor clears it.
        parts_.hud->setOutputLevel(
            [this]() -> std::optional<double> { return parts_.reply ? parts_.reply->outputLevel() : std::nullopt; });
    }
}

WakeHud::~WakeHud() {
    if (parts_.hud) parts_.hud->setOutputLevel({});
}

void WakeHud::showWakeHUD() {
    if (!voice_.state().enabled) return;
    if (parts_.reply) parts_.reply->prewarm();
    hideHUDTimer_.reset();
    voice_.presentAwake();
    dismissWakeHUD(8);
}

void WakeHud::dismissWakeHUD(double after) {
    // Dropped before the conversation check, so an earlier timer cannot end the presentation
    // during a conversation.
    hideHUDTimer_.reset();
    if (voice_.state().conversation) return;
    hideHUDTimer_ = scheduler_.timer(platform::delaySeconds(after), [this] {
        // Checked when the timer fires, not when it is set: a reply begun meanwhile keeps the HUD
        // awake, until another dismissWakeHUD().
        if (voice_.state().responding || voice_.state().waitingForReply) return;
        voice_.presentAsleep();
    });
}

void WakeHud::stopWakeTimer() {
    hideHUDTimer_.reset();
}

void WakeHud::refreshHud() {
    if (parts_.hud) parts_.hud->refresh(voice_.state().hud);
}

void WakeHud::hudInputLevel(double level) {
    if (parts_.hud) parts_.hud->inputLevel(level);
}

// The channel's methods.

void WakeHud::setHUD(const EncodableValue& args, Result result) {
    voice_.allowHud(args.asBool().value_or(true));
    result->success();
}

void WakeHud::hudCaption(const EncodableValue& args, Result result) {
    const QString* text = args.asString();
    const QString caption = text ? text->trimmed() : QString();
    // A blank caption clears the current one.
    voice_.captionHud(voice_.state().enabled && !caption.isEmpty() ? std::optional<QString>(caption) : std::nullopt);
    result->success();
}

void WakeHud::wakeHUD(const EncodableValue&, Result result) {
    showWakeHUD();
    result->success();
}

}  // namespace zivo::host
