#pragma once

#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/timers/scheduler.h"
#include "testing/host_voice/fake_voice_parts.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"
#include "testing/speech/fake_pcm_player.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zivo::host::testing {

// The voice service alone on a messenger, built as the host builds it: the
// recording ear, reply and HUD view of `FakeVoiceParts` (or a HUD view the test
// brings), a chime player without a sound card, a fake clock and timers. The
// app's end of `zivo/voice` calls it and, once asked, records its events.
class VoiceServiceFixture {
public:
    using Duration = std::chrono::microseconds;
    using Event = std::pair<QString, engine::EncodableValue>;
    // 2025-03-14T09:00:00Z when the fake uptime is zero.
    static constexpr std::int64_t kWallAtZero = 1741942800000;

    void start() {
        zivo::testing::ensureQtApp();
        VoiceParts parts;
        parts.clock = &clock;
        parts.timers = &timers;
        if (voiceCanListen) parts.ear = voiceParts.ear();
        parts.reply = voiceParts.reply();
        parts.hud = hud ? hud : voiceParts.hudView();
        parts.chime = &chimePlayer;
        parts.log = [this](const QString& line) { voiceLog.push_back(line); };
        service = std::make_unique<ZivoVoice>(messenger.hostEnd(), std::move(parts));
    }

    // From now on the app records every event the service sends it.
    void recordEvents() {
        app.setMethodCallHandler([this](const engine::MethodCall& c, std::unique_ptr<engine::MethodResult> r) {
            received.emplace_back(c.method, c.arguments);
            r->success();
        });
    }

    ZivoVoice& voice() { return *service; }

    // Calls the service as the app does and waits for the answer.
    engine::MethodResponse call(const QString& method, const engine::EncodableValue& args = {}) {
        std::optional<engine::MethodResponse> answer;
        app.invokeMethod(method, args, [&answer](const engine::MethodResponse& r) { answer = r; });
        zivo::testing::waitUntil([&answer] { return answer.has_value(); });
        return answer.value_or(engine::MethodResponse::error(QStringLiteral("test-timeout")));
    }

    // Lets every queued delivery run.
    void settle() {
        zivo::testing::waitUntil([this] { return messenger.pendingDeliveries() == 0; });
        QCoreApplication::processEvents();
    }

    // Moves the fake clock on, firing what falls due, then lets deliveries run.
    void wait(double seconds) {
        timers.advance(platform::delaySeconds(seconds));
        settle();
    }

    Duration now{0};
    platform::FakeTimerSource timers{{[this] { return now; }, [this](Duration t) { now = t; }}};
    platform::FakeClock clock{[this] { return now; }, kWallAtZero};
    FakeVoiceParts voiceParts;
    // The voice's HUD view when a test brings one, else the recording one.
    VoiceHudView* hud = nullptr;
    // False: no ear given, so the service's own loop, without microphone or recogniser.
    bool voiceCanListen = true;
    std::shared_ptr<platform::FakePcmPlayer::State> chimed = std::make_shared<platform::FakePcmPlayer::State>();
    platform::FakePcmPlayer chimePlayer{chimed};
    std::vector<QString> voiceLog;
    std::vector<Event> received;
    engine::BinaryMessenger messenger;
    engine::MethodChannel app{messenger.appEnd(), QStringLiteral("zivo/voice")};
    std::unique_ptr<ZivoVoice> service;
};

}  // namespace zivo::host::testing
