#pragma once

// The voice presence as the presence and presence-layer sub-commands drive it:
// on fake timers and a fake stopwatch that one clock moves, with a shared
// mouth of its own.

#include "app/base/json_value.h"
#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/tools/probe/probe_command.h"
#include "testing/qt/fake_timer_source.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace zivo::probe {

class PresenceHarness {
public:
    // The options both sub-commands take.
    static constexpr const char* kUsage = "[--busy] [--no-react] [--muted]";

    explicit PresenceHarness(const ProbeArgs& args);

    buddy_stage::BuddyPresence& presence() { return presence_; }
    buddy::BuddyMouth& mouth() { return mouth_; }
    std::chrono::microseconds now() const { return now_; }
    int notifications() const { return notifications_; }

    // Runs a presence step (update, failed, silent, settle, configure,
    // other-voice, advance); none when `words` is no presence step, else
    // the error text or an empty one.
    std::optional<QString> step(const QStringList& words);
    // What `print` shows of the presence.
    Json state();

private:
    class Stopwatch final : public buddy::MouthStopwatch {
    public:
        explicit Stopwatch(const std::chrono::microseconds& now) : now_(now) {}
        std::chrono::microseconds elapsed() override { return now_; }

    private:
        const std::chrono::microseconds& now_;
    };

    std::chrono::microseconds now_{0};
    platform::FakeTimerSource timers_;
    buddy::BuddyMouth mouth_;
    bool busy_;
    buddy_stage::BuddyPresence presence_;
    int notifications_ = 0;
};

// A snapshot from its JSON fields by name, the others at their defaults; the
// error text for anything else.
std::variant<buddy_stage::VoiceSnapshot, QString> snapshotFromJson(const QString& text);

}  // namespace zivo::probe
