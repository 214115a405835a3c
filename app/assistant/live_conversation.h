#pragma once

#include "app/base/clock.h"
#include "platform/timers/one_shot_timer.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace zivo::assistant {

enum class LivePhase { idle, thinking, speaking, followUp, interrupted };

// "LivePhase." and the member's name.
QString livePhaseName(LivePhase phase);

// How long a spoken conversation stays open after the assistant has spoken,
// so the user can go on without the wake phrase. The voice session feeds it
// the moments of a turn and reads back the phase and the window's end.
class LiveConversation : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kAfterAnswer{8};
    static constexpr std::chrono::seconds kAfterBargeIn{20};

    LiveConversation(bool enabled, const Clock& clock, platform::TimerSource& timers, QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    LivePhase phase() const { return phase_; }
    // The end of the open window; none when no window is open.
    std::optional<Instant> until() const { return until_; }
    // A window is open and has not passed yet.
    bool open() const;

    // A request was heard and is being answered.
    void heard();
    // Speech started (true) or ended (false) with the answer it spoke.
    void speaking(bool started, const QString& answer = {});
    // The user spoke over the answer; `stopOnly` when they only stopped it.
    void bargeIn(bool stopOnly);
    // The user ended the conversation: the reply is spoken, then it closes
    // without a window.
    void end();
    // Back to idle, forgetting an ending.
    void reset();
    void setEnabled(bool on);
    // No timers and no notifications any more.
    void dispose();

signals:
    void changed();

private:
    void openFor(std::chrono::seconds length, LivePhase phase);
    void close();
    void notify();

    const Clock& clock_;
    platform::TimerSource& timers_;
    bool enabled_;
    LivePhase phase_ = LivePhase::idle;
    std::optional<Instant> until_;
    std::unique_ptr<platform::OneShotTimer> timer_;
    bool ending_ = false;
    bool disposed_ = false;
};

// "thanks", "that's all", "never mind" and the like, with an "ok" or "great"
// before and Zivo's name after allowed.
bool isConversationEnd(const QString& text);
// "You’re welcome!", "Bye!" or "Okay.".
QString conversationEndReply(const QString& text);
// The end of a long live transcript: white space collapsed, at most `limit`
// characters, led by "…" and without the half word the cut left.
QString liveTail(const QString& text, int limit);

}  // namespace zivo::assistant
