/*
 * Carries the app's listening requests to the voice service, each handler changing the service's
 * state first and answering through its result once. The recognition itself runs elsewhere: these
 * methods set the flags that decide whether listening may begin (enabled, held, waiting for a
 * reply, mode), then ask for it or end it. The order of calls matters for that reason, since a
 * listen asked for while a flag still forbids it is skipped, not put off.
 */
#include "host/services/voice/listening_control.h"

#include "channels/channel_values.h"
#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/services/voice/zivo_voice.h"

#include <chrono>

namespace zivo::host {

namespace {

namespace key = channels::voice::key;
namespace payload = channels::voice;
namespace values = channels::values;
using engine::EncodableMap;
using engine::EncodableValue;

// One value that is not text rejects the whole map, so a mode sent beside a number is not read; an
// empty map passes.
bool isMapOfTexts(const EncodableValue& value) {
    const EncodableMap* map = value.asMap();
    if (!map) return false;
    for (std::size_t i = 0; i < map->size(); ++i) {
        if (!map->valueAt(i).asString()) return false;
    }
    return true;
}

}  // namespace

ListeningControl::ListeningControl(ZivoVoice& voice, VoiceParts& parts, platform::Scheduler& scheduler)
    : voice_(voice), parts_(parts), scheduler_(scheduler) {}

// The channel's methods.

void ListeningControl::pause(const EncodableValue&, Result result) {
    // A delivered wake utterance may have begun keeping audio for the next recognition; a pause
    // throws it away so that it is not replayed later.
    parts_.ear->dropGap();
    voice_.awaitReply();
    voice_.endRecognition();
    voice_.emitStatus(QStringLiteral("Thinking…"));
    result->success();
}

void ListeningControl::sleep(const EncodableValue&, Result result) {
    voice_.enterMode(QStringLiteral("wake"));
    voice_.emitStatus(QStringLiteral("Sleeping · Say Hi Zivo"));
    voice_.listen();
    result->success();
}

void ListeningControl::hold(const EncodableValue& args, Result result) {
    // A missing or non-boolean argument reads as false, which is a release.
    const bool held = args.asBool().value_or(false);
    voice_.setHeld(held);
    if (held) {
        parts_.ear->dropGap();
        voice_.endRecognition();
    } else if (voice_.state().tapped) {
        // The hold left the microphone running; where no tap is installed, the microphone's own
        // retry starts listening instead.
        voice_.listen();
    }
    result->success();
}

void ListeningControl::resume(const EncodableValue&, Result result) {
    // Listening is skipped while a reply is awaited, so the wait ends first.
    voice_.stopAwaitingReply();
    voice_.listen();
    if (!voice_.state().conversation && voice_.state().wakePresentation.awake) voice_.dismissWakeHUD(2);
    result->success();
}

void ListeningControl::start(const EncodableValue& args, Result result) {
    const std::optional<QString> asked =
        isMapOfTexts(args) ? values::optionalTextField(*args.asMap(), key::kMode) : std::nullopt;
    QString mode = asked.value_or(QStringLiteral("wake"));
    voice_.log(QStringLiteral("ZivoVoice start requested (mode %1)").arg(mode));
    // The log above keeps the mode as asked; an unknown one then runs as "wake".
    if (mode != QLatin1String("talk") && mode != QLatin1String("control")) mode = QStringLiteral("wake");
    voice_.enterMode(mode);
    voice_.setEnabled(true);
    voice_.emitStatus(QStringLiteral("Requesting permission…"));
    result->success();
    // Linux asks no permission for speech or the microphone: both are granted,
    // each answer arriving later on the main loop, and heeded only while the
    // voice is still on.
    scheduler_.after(std::chrono::microseconds(0), [this] {
        if (!voice_.state().enabled) return;
        scheduler_.after(std::chrono::microseconds(0), [this] {
            if (voice_.state().enabled) voice_.listen();
        });
    });
}

void ListeningControl::stop(const EncodableValue&, Result result) {
    // Switched off first: late levels, results and microphone retries all return early once
    // enabled is false.
    voice_.setEnabled(false);
    voice_.stopAwaitingReply();
    voice_.stopAudio();
    voice_.releaseVoiceProcessing();
    voice_.cancelPlayback();
    voice_.emitStatus(QStringLiteral("Voice is off"));
    result->success();
}

void ListeningControl::setLive(const EncodableValue& args, Result result) {
    const bool wanted = payload::Live::fromValue(args).bargeIn;
    // A reference, so the answer at the end reports the values after the change, not those asked
    // for.
    const VoiceState& state = voice_.state();
    if (wanted != state.bargeInEnabled) {
        voice_.setBargeInEnabled(wanted);
        // Echo cancellation follows barge-in once the microphone starts again.
        if (state.tapped && state.enabled && !state.responding && !state.waitingForReply && !state.held) {
            // A running, tapped microphone is left as it is by listen, so it has to be stopped for
            // the new setting to be applied.
            voice_.stopAudio();
            voice_.listen();
        }
    }
    result->success(payload::Live{state.bargeInEnabled, state.voiceProcessing}.toMap());
}

}  // namespace zivo::host
