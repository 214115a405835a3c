/*
 * Speaks lines through the host's method channel and waits on a latch until each one ends. The
 * public calls lead into speak, which makes the latch, asks the host to speak and suspends. The
 * host's events arrive in onBuddySpeech, which drives the mouth and opens the latch at the end. A
 * newer line, stop, a failed call or the time-out opens it too. The list that listVoices keeps
 * also helps speak find a voice's gender.
 */
#include "app/voice/zivo_cloud_voice.h"

#include "app/voice/voice_suggestions.h"
#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"

#include <QDebug>

#include <stdexcept>

namespace zivo::voice {

namespace voice_key = channels::voice::key;

QString previewLine(const BuddySettings& settings) {
    return QStringLiteral("Hiya! I'm %1. I'll remind you, promise!").arg(settings.name());
}

ZivoCloudVoice::ZivoCloudVoice(engine::MessengerEnd& appMessenger, buddy::BuddyMouth& mouth,
                               platform::TimerSource& timers, VoiceListSource voiceList, BuddySettings settings)
    : channel_(appMessenger, QString::fromLatin1(channels::voice::kName)),
      mouth_(mouth),
      timers_(timers),
      voiceList_(std::move(voiceList)),
      settings_(std::move(settings)) {}

QCoro::Task<void> ZivoCloudVoice::say(QString text, bool force) {
    co_await speak(std::move(text), force, cloudVoiceFor(settings_), std::nullopt);
}

QCoro::Task<void> ZivoCloudVoice::speak(QString text, bool force, QString voiceId, std::optional<QString> gender) {
    // force overrides only the voice setting. Blank text returns here, before finishLine, so it
    // leaves a line in progress alone.
    if ((!force && !settings_.voiceOn()) || text.trimmed().isEmpty()) co_return;
    // A newer line supersedes the one being spoken: its say returns now.
    finishLine();
    // Held by this call, by current_ and by the time-out, so it outlives its replacement in
    // current_ by a newer line.
    auto line = std::make_shared<AsyncLatch>();
    current_ = line;

    // The caller's gender wins, then the one found for the voice id, then the character's. Until
    // listVoices has filled voices_, the lookup gets an empty list.
    const QString voiceGender = gender.value_or(cloudVoiceGender(voiceId, voices_.value_or(QList<CloudVoice>{}))
                                                    .value_or(characterGender(settings_.character())));
    const channels::voice::Speak request{text, voiceId, voiceGender, false, false};
    const engine::MethodResponse answer =
        co_await channel_.invoke(QString::fromLatin1(channels::voice::host_method::kSpeak), request.toMap());
    if (answer.isNotImplemented()) {
        // Opens this call's own latch rather than calling finishLine, as current_ may belong to a
        // newer line after the await.
        line->open();
        co_return;
    }
    if (answer.isError()) {
        qDebug().noquote() << QStringLiteral("Zivo buddy voice: ") + answer.errorMessage();
        line->open();
        co_return;
    }
    // A host that never reports the end still lets the line go.
    const auto limit = std::chrono::seconds(text.size() / 10 + 12);
    // Whole tens of characters count a second each, on top of 12: 45 characters give 4 + 12 = 16
    // s, counted from the host's answer.
    const auto timeOut = timers_.start(limit, [line] { line->open(); });
    co_await line->wait();
}

QCoro::Task<void> ZivoCloudVoice::stop() {
    // Done before the host is asked, so the mouth does not wait for the answer.
    mouth_.stop();
    const engine::MethodResponse answer =
        co_await channel_.invoke(QString::fromLatin1(channels::voice::host_method::kStopSpeaking));
    (void)answer;  // a host without speech, or one that refuses, has nothing to stop
    finishLine();
}

QCoro::Task<void> ZivoCloudVoice::preview() {
    co_await say(previewLine(settings_), true);
}

QCoro::Task<void> ZivoCloudVoice::previewVoice(TtsVoice voice) {
    const QString id = voice.identifier.value_or(suggestedCloudVoiceId(settings_.character()));
    std::optional<QString> gender;
    if (voice.gender) {
        const QString lower = voice.gender->toLower();
        // Another value is dropped, so speak works the gender out itself; "Female" passes as
        // "female".
        if (lower == u"male" || lower == u"female") gender = lower;
    }
    co_await speak(QStringLiteral("Hiya! I'm %1. Want me to be your buddy's voice?").arg(voice.name), true, id, gender);
}

QCoro::Task<QList<TtsVoice>> ZivoCloudVoice::listVoices() {
    if (!voices_) {
        QList<CloudVoice> loaded;
        try {
            loaded = co_await voiceList_();
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("Zivo buddy voices: ") + QString::fromUtf8(error.what());
        }
        // Stored after a failed load as well, so later calls use the built-in voices and do not
        // ask again.
        voices_ = loaded.isEmpty() ? builtInCloudVoices() : loaded;
    }
    QList<TtsVoice> out;
    for (const CloudVoice& voice : *voices_) out.append(voice.asTtsVoice());
    co_return out;
}

void ZivoCloudVoice::onBuddySpeech(const Json& arguments) {
    if (!arguments.is_object()) return;
    // A missing key reads as JSON null, so the type checks below cover it.
    const auto field = [&](const char* name) {
        const auto it = arguments.find(name);
        return it == arguments.end() ? Json() : *it;
    };
    const Json state = field(voice_key::kState);
    if (state == Json("start")) {
        const Json text = field(voice_key::kText);
        // A number or boolean becomes its JSON text, 12 giving "12"; null, an object or an array
        // gives an empty line.
        const QString line = text.is_string()                         ? json::toQString(text)
                             : text.is_null() || text.is_structured() ? QString()
                                                                      : QString::fromStdString(text.dump());
        const Json rate = field(voice_key::kRate);
        auto timeline = buddy::LipSyncTimeline::fromAlignment(field(voice_key::kAlignment));
        if (!timeline)
            timeline = buddy::LipSyncTimeline::approximate(line, rate.is_number() ? rate.get<double>() : 0.5);
        mouth_.start(std::move(*timeline));
    } else if (state == Json("end")) {
        mouth_.stop();
        finishLine();
    }
}

void ZivoCloudVoice::finishLine() {
    // The opened latch stays in current_; speaking() tells by isOpen.
    if (current_) current_->open();
}

namespace {
// Not owned: share nullptr before the voice is destroyed, or readers keep a dangling pointer.
ZivoCloudVoice* shared = nullptr;
}  // namespace

ZivoCloudVoice* sharedCloudVoice() {
    return shared;
}

void shareCloudVoice(ZivoCloudVoice* voice) {
    shared = voice;
}

}  // namespace zivo::voice
