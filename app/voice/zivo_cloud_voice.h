#pragma once

#include "app/base/async_latch.h"
#include "app/base/json_value.h"
#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/settings/buddy_settings.h"
#include "app/voice/cloud_voice.h"
#include "app/voice/tts_voice.h"
#include "engine/method_channel.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zivo::voice {

// What the buddy says to preview his voice, whichever voice says it.
QString previewLine(const BuddySettings& settings);

// The buddy's own voice, spoken by the host: the host fetches the line and
// its timings from the backend, plays it and reports its start and end with
// `buddySpeech`, and the shared mouth follows. One line at a time: a newer
// line, `stop` or the line's time-out ends the one before.
class ZivoCloudVoice {
public:
    using VoiceListSource = std::function<QCoro::Task<QList<CloudVoice>>()>;
    static constexpr const char* kEndpoint = "http://127.0.0.1:8766";

    // `voiceList` asks the backend for its voices (fetchBuddyVoices).
    ZivoCloudVoice(engine::MessengerEnd& appMessenger, buddy::BuddyMouth& mouth, platform::TimerSource& timers,
                   VoiceListSource voiceList, BuddySettings settings = {});

    // Says the line in the settings' voice; resolves when the host reports
    // its end, a newer line or `stop` ends it, or its time is up. Nothing
    // when the text is blank or the buddy's voice is off (unless `force`).
    QCoro::Task<void> say(QString text, bool force = false);
    // The mouth stops, the host stops speaking, the line ends.
    QCoro::Task<void> stop();
    QCoro::Task<void> preview();
    QCoro::Task<void> previewVoice(TtsVoice voice);
    // The backend's voices, loaded once; the built-in five when it has none.
    QCoro::Task<QList<TtsVoice>> listVoices();
    void apply(const BuddySettings& settings) { settings_ = settings; }

    bool speaking() const { return current_ && !current_->isOpen(); }
    // The host's `buddySpeech` event: "start" moves the mouth along the line's
    // timings (or an estimate from its text), "end" stops it and ends the line.
    void onBuddySpeech(const Json& arguments);

    const BuddySettings& settings() const { return settings_; }

private:
    QCoro::Task<void> speak(QString text, bool force, QString voiceId, std::optional<QString> gender);
    void finishLine();

    engine::MethodChannel channel_;
    buddy::BuddyMouth& mouth_;
    platform::TimerSource& timers_;
    VoiceListSource voiceList_;
    BuddySettings settings_;
    std::shared_ptr<AsyncLatch> current_;
    std::optional<QList<CloudVoice>> voices_;
};

// The app's one cloud voice, which the home window reads; none before the
// reminder runtime's start-up shares it.
ZivoCloudVoice* sharedCloudVoice();
void shareCloudVoice(ZivoCloudVoice* voice);

}  // namespace zivo::voice
