/*
 * Speaks a line by synthesising it on a detached thread and queuing the playback to the
 * application's event loop. line_ holds the only lasting reference to the line in progress; the
 * thread and the callbacks carry weak ones, and a line that has expired or differs from line_ is
 * dropped silently. line_ has no lock, so speak() and stop() belong on the event loop's thread.
 */
#include "platform/speech/espeak_system_voice.h"

#include "platform/speech/espeak_engine.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include <thread>

namespace zivo::platform {

struct EspeakSystemVoice::Line {
    std::function<void()> finished;
};

namespace {

// An unstated gender stays unknown instead of counting as not female.
std::optional<bool> femaleOf(const std::optional<QString>& gender) {
    if (!gender) return std::nullopt;
    return *gender == QLatin1String("female");
}

Synthesis synthesizeLine(const SystemUtterance& u) {
    EspeakRequest request;
    request.text = u.text;
    request.voiceIdentifier = u.voice;
    request.language = u.language;
    request.parameters = espeakParametersFor(u.pitch, u.rate, 1.0);
    // Outside the try: if espeak-ng cannot start, another voice would not help, and the exception
    // goes to the thread in speak().
    EspeakEngine& engine = EspeakEngine::shared();
    try {
        return engine.synthesize(request);
    } catch (const std::exception&) {
        // The voice could not be made: the language's own voice says it.
        request.voiceIdentifier.clear();
        try {
            return engine.synthesize(request);
        } catch (const std::exception&) {
            // Empty audio makes speak() finish the line without playing anything.
            return {};
        }
    }
}

}  // namespace

QString languageTag(const QString& espeakLanguage) {
    QStringList parts = espeakLanguage.split(QLatin1Char('-'));
    // Only a two-letter second part is a country to capitalise, so "es-419" stays as it is.
    if (parts.size() >= 2 && parts[1].size() == 2) parts[1] = parts[1].toUpper();
    return parts.join(QLatin1Char('-'));
}

EspeakSystemVoice::EspeakSystemVoice(PcmPlayer& player) : player_(player) {}

EspeakSystemVoice::~EspeakSystemVoice() {
    stop();
}

std::vector<SystemVoiceInfo> EspeakSystemVoice::voices() {
    if (listed_) return voices_;
    // Set before the engine is tried, so a failed start leaves an empty list that later calls
    // return without trying again.
    listed_ = true;
    try {
        EspeakEngine& engine = EspeakEngine::shared();
        const std::vector<EspeakVoice> variants = engine.variants();
        for (const EspeakVoice& voice : engine.voices()) {
            if (voice.identifier.startsWith(QLatin1String("mb/"))) continue;
            const QString language = languageTag(voice.language);
            // The plain voice comes first, then one entry for each variant, such as "gmw/en+f2":
            // 10 voices with 3 variants give 40 entries.
            voices_.push_back({voice.identifier, language, femaleOf(voice.gender), 1});
            for (const EspeakVoice& variant : variants) {
                voices_.push_back(
                    {voice.identifier + QLatin1Char('+') + variant.identifier, language, femaleOf(variant.gender), 1});
            }
        }
    } catch (const std::exception&) {
        // No espeak-ng data: no voices, and lines are said by nothing.
    }
    return voices_;
}

void EspeakSystemVoice::speak(const SystemUtterance& utterance, std::function<void()> finished) {
    stop();
    auto line = std::make_shared<Line>();
    line->finished = std::move(finished);
    line_ = line;
    std::weak_ptr<Line> weak = line;
    std::thread([this, utterance, weak] {
        Synthesis synthesis;
        try {
            // An exception leaving a thread's function would end the process, so it is caught here
            // and the synthesis stays empty.
            synthesis = synthesizeLine(utterance);
        } catch (const std::exception&) {
        }
        // Back on the event loop; the line may have been stopped or replaced.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, weak, synthesis = std::move(synthesis)]() mutable {
                // The weak pointer must be tested before line_ is read: once this object is
                // destroyed the line has expired, and `this` may not be touched.
                const std::shared_ptr<Line> current = weak.lock();
                if (!current || current != line_) return;
                const auto done = [this, weak](const std::optional<QString>&) {
                    const std::shared_ptr<Line> said = weak.lock();
                    if (!said || said != line_) return;
                    // Cleared before finished() runs, so that finished() may start the next line
                    // without it being wiped here. `said` keeps the callback alive meanwhile.
                    line_.reset();
                    if (said->finished) said->finished();
                };
                if (synthesis.samples.empty()) {
                    // A line without audio still reports its end, so a caller waiting for it goes
                    // on.
                    done(std::nullopt);
                    return;
                }
                player_.play(std::move(synthesis.samples), synthesis.sampleRate, {}, done);
            },
            Qt::QueuedConnection);
    }).detach();
}

void EspeakSystemVoice::stop() {
    if (!line_) return;
    // Released before the player stops, so a done callback arriving from that finds the line
    // expired. A stopped line never calls finished().
    line_.reset();
    player_.stop();
}

}  // namespace zivo::platform
