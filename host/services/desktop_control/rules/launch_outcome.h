#pragma once

#include <optional>

namespace zivo::host::desktop_control {

// What a started app has come to, while no window of it is on screen yet.
enum class LaunchOutcome {
    // Not known yet: look again.
    waiting,
    // It ended with a failure status: it could not start.
    failed,
    // It ended with success: a launcher that passed the work on (to a
    // running instance, or to a process of its own).
    handedOver,
    // It still runs at the end of the wait: a slow app, still opening.
    opening,
};

// What is known of the started process: how long ago it started, and when it
// has ended, its status (a signal counts as a failure) and how long ago.
struct LaunchFacts {
    double secondsSinceStart = 0;
    std::optional<int> exitStatus;
    double secondsSinceEnd = 0;
};

// How long a launch is watched for its first window before it is answered,
// and how long a launcher that ended well may still show one.
inline constexpr double kLaunchWaitSeconds = 4.0;
inline constexpr double kAfterHandOverSeconds = 1.0;

// A window of it would have been reported already. A failure status is a
// failure at once; a success status counts as handed over a second later (or
// when the wait ends), so that a window its own process shows meanwhile is
// still reported; a process still running when the wait ends is opening.
LaunchOutcome launchOutcome(const LaunchFacts& facts);

}  // namespace zivo::host::desktop_control
