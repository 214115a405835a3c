/*
 * Runs a real ZivoVoice against fakes, so a test can drive listening without sound or waiting. A
 * test sends channel calls with call or start, feeds audio with play and moves time with advance;
 * each of these settles the message queue before returning. What the service sends to the app is
 * collected in events, which named, statuses and utterances filter. Time moves only when a test
 * advances it, and the timers and clock share that one value.
 */
#pragma once

#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/voice/zivo_voice.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/recognition/fake_audio_input.h"
#include "testing/recognition/scripted_recognizer.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace zivo::host::testing {

// The voice service with its own listening loop over a fake microphone and a
// scripted recogniser, on a fake clock; the app's end records every event.
class ListeningFixture {
public:
    using Duration = std::chrono::microseconds;
    // 2026-01-01T00:00:00Z at fake uptime zero.
    static constexpr std::int64_t kWallAtZero = 1767225600000;
    // One tap buffer at 48 kHz.
    static constexpr double kBufferSeconds = 1024.0 / 48000.0;

    struct Event {
        QString name;
        engine::EncodableValue args;
    };

    explicit ListeningFixture(bool withMicrophone = true, bool withRecognizer = true, VoiceReply* reply = nullptr) {
        VoiceParts parts;
        // The reply stays the caller's: only the raw pointer is passed on, so it has to outlive
        // the service.
        parts.reply = reply;
        parts.clock = &clock;
        parts.timers = &timers;
        // A null part stands for a machine without that device, which lets a test cover its
        // absence.
        parts.microphone = withMicrophone ? &microphone : nullptr;
        parts.recognizer = withRecognizer ? &recognizer : nullptr;
        parts.log = [this](const QString& line) { logLines << line; };
        voice = std::make_unique<ZivoVoice>(messenger.hostEnd(), std::move(parts));
        app.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            events.push_back({call.method, call.arguments});
            // Every event is answered with success, so the service never sees the app refuse one.
            r->success();
        });
    }

    double now() const { return std::chrono::duration<double>(time).count(); }

    // Handling a delivery can queue another, hence the loop. The last pass handles posted events
    // that are not channel deliveries.
    void settle() {
        while (messenger.pendingDeliveries() > 0) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void call(const char* method, const engine::EncodableValue& args = {}) {
        app.invokeMethod(QString::fromLatin1(method), args, [](const engine::MethodResponse&) {});
        settle();
    }

    // Switches the voice on in `mode` and lets the granted permissions arrive.
    void start(const char* mode = "talk") {
        call("start", engine::EncodableMap{{"mode", mode}});
        advance(0);
    }

    void advance(double seconds) {
        timers.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
        settle();
    }

    // Plays `seconds` of audio at `amplitude` (level amplitude × 10) in tap
    // buffers, the clock moving with it.
    void play(double seconds, float amplitude = 0.001f) {
        // The small margin keeps a rounding error in the sum from adding a buffer. Time moves in
        // whole buffers, so play(1) pushes 47 of them and ends slightly after one second.
        const double until = now() + seconds - 1e-9;
        while (now() < until) {
            // The buffer goes in before the clock moves, so the service receives it at the time
            // the buffer starts.
            microphone.push(amplitude);
            advance(kBufferSeconds);
        }
    }

    std::vector<Event> named(const QString& name) {
        settle();
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    QStringList statuses() {
        QStringList out;
        // Every status event must carry a map with a string under "text", as the lookup is
        // dereferenced unchecked; utterances relies on the same.
        for (const Event& e : named(QStringLiteral("status")))
            out << *e.args.asMap()->find(QStringLiteral("text"))->asString();
        return out;
    }
    QStringList utterances() {
        QStringList out;
        for (const Event& e : named(QStringLiteral("utterance")))
            out << *e.args.asMap()->find(QStringLiteral("text"))->asString();
        return out;
    }

    // Declared first because the timers and the clock below read and write it through their
    // lambdas.
    Duration time{0};
    platform::FakeTimerSource timers{{[this] { return time; }, [this](Duration t) { time = t; }}};
    platform::FakeClock clock{[this] { return time; }, kWallAtZero};
    platform::FakeAudioInput microphone;
    platform::ScriptedRecognizer recognizer;
    engine::BinaryMessenger messenger;
    engine::MethodChannel app{messenger.appEnd(), QStringLiteral("zivo/voice")};
    // Comes after the fakes and the messenger it uses, so it is destroyed before them.
    std::unique_ptr<ZivoVoice> voice;
    std::vector<Event> events;
    QStringList logLines;
};

}  // namespace zivo::host::testing
