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

void ListeningControl::setEnabled(bool on) {
    voice_.enabled = on;
    if (!voice_.enabled && voice_.hud.caption) {
        voice_.hud.caption.reset();
        voice_.refreshHud();
    }
}

void ListeningControl::endRecognition() {
    ++voice_.generation;
    voice_.bargeArmed = false;
    parts_.ear->endRecognition();
}

void ListeningControl::stopAudio() {
    parts_.ear->dropGap();
    endRecognition();
    parts_.ear->stopAudio();
}

void ListeningControl::listen() {
    parts_.ear->listen();
}

void ListeningControl::armBargeIn() {
    parts_.ear->armBargeIn();
}

// The channel's methods.

void ListeningControl::pause(const EncodableValue&, Result result) {
    parts_.ear->dropGap();
    voice_.stopWakeTimer();
    voice_.waitingForReply = true;
    endRecognition();
    voice_.emitStatus(QStringLiteral("Thinking…"));
    result->success();
}

void ListeningControl::sleep(const EncodableValue&, Result result) {
    voice_.mode = QStringLiteral("wake");
    voice_.conversation = false;
    voice_.wakePresentation.awake = false;
    voice_.stopWakeTimer();
    voice_.waitingForReply = false;
    voice_.emitStatus(QStringLiteral("Sleeping · Say Hi Zivo"));
    listen();
    result->success();
}

void ListeningControl::hold(const EncodableValue& args, Result result) {
    voice_.held = args.asBool().value_or(false);
    if (voice_.held) {
        parts_.ear->dropGap();
        endRecognition();
    } else if (voice_.tapped) {
        listen();
    }
    result->success();
}

void ListeningControl::resume(const EncodableValue&, Result result) {
    voice_.waitingForReply = false;
    listen();
    if (!voice_.conversation && voice_.wakePresentation.awake) voice_.dismissWakeHUD(2);
    result->success();
}

void ListeningControl::start(const EncodableValue& args, Result result) {
    const std::optional<QString> asked =
        isMapOfTexts(args) ? values::optionalTextField(*args.asMap(), key::kMode) : std::nullopt;
    voice_.mode = asked.value_or(QStringLiteral("wake"));
    voice_.log(QStringLiteral("ZivoVoice start requested (mode %1)").arg(voice_.mode));
    if (voice_.mode != QLatin1String("talk") && voice_.mode != QLatin1String("control"))
        voice_.mode = QStringLiteral("wake");
    voice_.conversation = voice_.mode != QLatin1String("wake");
    voice_.wakePresentation.awake = false;
    voice_.stopWakeTimer();
    voice_.waitingForReply = false;
    setEnabled(true);
    voice_.emitStatus(QStringLiteral("Requesting permission…"));
    result->success();
    // Linux asks no permission for speech or the microphone: both are granted,
    // each answer arriving later on the main loop, and heeded only while the
    // voice is still on.
    scheduler_.after(std::chrono::microseconds(0), [this] {
        if (!voice_.enabled) return;
        scheduler_.after(std::chrono::microseconds(0), [this] {
            if (voice_.enabled) listen();
        });
    });
}

void ListeningControl::stop(const EncodableValue&, Result result) {
    setEnabled(false);
    voice_.waitingForReply = false;
    stopAudio();
    voice_.cancelPlayback();
    voice_.emitStatus(QStringLiteral("Voice is off"));
    result->success();
}

void ListeningControl::setLive(const EncodableValue& args, Result result) {
    const bool wanted = payload::Live::fromValue(args).bargeIn;
    if (wanted != voice_.bargeInEnabled) {
        voice_.bargeInEnabled = wanted;
        // Echo cancellation follows barge-in once the microphone starts again.
        if (voice_.tapped && voice_.enabled && !voice_.responding && !voice_.waitingForReply && !voice_.held) {
            stopAudio();
            listen();
        }
    }
    result->success(payload::Live{voice_.bargeInEnabled, voice_.voiceProcessing}.toMap());
}

}  // namespace zivo::host
