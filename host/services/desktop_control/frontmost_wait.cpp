/*
 * Both waits here are chains of delayed scheduler calls, not blocking loops. The public function
 * queues the first look, and an internal helper then either reports the result or queues itself
 * again with one try less. The session and the scheduler are captured by reference and so must
 * stay alive until the chain ends, while the app and the callbacks travel along as copies.
 */
#include "host/services/desktop_control/frontmost_wait.h"

#include "host/services/desktop_control/app_lookup.h"

#include <chrono>
#include <memory>

namespace zivo::host::desktop_control {
namespace {

std::chrono::microseconds seconds(double value) {
    // The fraction below a microsecond is cut off: 0.25 gives 250000.
    return std::chrono::microseconds(static_cast<std::int64_t>(value * 1e6));
}

// The app as the session sees it now; a launch in progress has no window yet.
bool onScreenInFront(DesktopSession& session, const RunningApp& app) {
    if (!isFrontmost(session, app)) return false;
    for (const RunningApp& running : session.runningApps()) {
        // The session's current entry decides, because `app` is a copy from when the wait began
        // and its launch flag may be out of date.
        if (running.pid == app.pid) return running.finishedLaunching;
    }
    // Not listed by the session, so the flag in the copy is all there is to go by.
    return app.finishedLaunching;
}

void check(DesktopSession& session, platform::Scheduler& scheduler, RunningApp app, double interval, int tries,
           std::function<void(bool)> done) {
    // With `tries` 3 the looks see 2, 1 and 0 remaining, and the third reports instead of
    // queueing. Zero or less still gets one look.
    const int remaining = tries - 1;
    if (onScreenInFront(session, app)) return done(true);
    // Tested after the success case; an ended process stops the wait without using up the tries.
    if (remaining < 1 || !session.isRunning(app.pid)) return done(false);
    scheduler.after(seconds(interval), [&session, &scheduler, app, interval, remaining, done = std::move(done)] {
        check(session, scheduler, app, interval, remaining, done);
    });
}

void evaluate(platform::Scheduler& scheduler, double every, int tries, std::function<bool()> until,
              std::function<void(bool)> then) {
    const int remaining = tries - 1;
    // Evaluated once per pass and kept, so the value reported is the one that decided whether to
    // go on.
    const bool held = until();
    if (!held && remaining >= 1) {
        scheduler.after(seconds(every),
                        [&scheduler, every, remaining, until = std::move(until), then = std::move(then)] {
                            evaluate(scheduler, every, remaining, until, then);
                        });
        return;
    }
    then(held);
}

}  // namespace

void whenFrontmost(DesktopSession& session, platform::Scheduler& scheduler, const RunningApp& app, double interval,
                   int tries, std::function<void(bool)> done) {
    scheduler.after(seconds(interval), [&session, &scheduler, app, interval, tries, done = std::move(done)] {
        check(session, scheduler, app, interval, tries, done);
    });
}

void poll(platform::Scheduler& scheduler, double every, int tries, std::function<bool()> until,
          std::function<void(bool)> then) {
    scheduler.after(seconds(every), [&scheduler, every, tries, until = std::move(until), then = std::move(then)] {
        evaluate(scheduler, every, tries, until, then);
    });
}

}  // namespace zivo::host::desktop_control
