#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace zivo::voice {

// The one microphone hold counter: the buddy's speaker and the dictation hold
// the host's listening while they speak or listen. Holds nest; only the first
// hold and the last release reach the host.
class BuddyVoiceGate {
public:
    using HoldCallback = std::function<QCoro::Task<void>(bool hold)>;

    // The process's gate, created on first use.
    static BuddyVoiceGate& instance();

    bool muted() const { return muted_; }
    // Muted, the buddy's speaker says nothing.
    void setMuted(bool muted) { muted_ = muted; }
    // Tells the host; none while no home window is there to tell it.
    void setHoldCallback(HoldCallback onHold) { onHold_ = std::move(onHold); }
    int holds() const { return holds_; }

    // Takes (true) or releases (false) the microphone. A failing callback is
    // logged and never fails the holder; a release without a hold does nothing.
    QCoro::Task<void> hold(bool take);

private:
    QCoro::Task<void> send(bool state);

    bool muted_ = false;
    HoldCallback onHold_;
    int holds_ = 0;
};

}  // namespace zivo::voice
