/*
 * Chooses a small variation for the idle pose purely from the clock, with no stored state or
 * random generator. Time is cut into slots, the slot number is hashed to a fraction, and the
 * fraction selects the beat.
 */
#include "app/buddy/pose/idle_beat.h"

#include "app/buddy/pose/pose_math.h"

#include <array>
#include <cmath>

namespace zivo::buddy {
namespace {

constexpr std::array<const char*, 6> kBeatNames{"none", "lookRight", "lookLeft", "smile", "cheeky", "wink"};
constexpr double kSlot = 3.5;

}  // namespace

QString idleBeatName(IdleBeat beat) {
    return QLatin1String(kBeatNames[std::size_t(beat)]);
}

QString toString(IdleBeat beat) {
    return QStringLiteral("IdleBeat.") + idleBeatName(beat);
}

IdleBeatAt idleBeat(double clock) {
    const double k = std::floor(clock / kSlot);
    // The fraction of a large multiple of a sine scatters neighbouring slot numbers over 0..1.
    // Subtracting the floor keeps it non-negative even when x is negative.
    const double x = std::sin(12.9898 * k + 78.233) * 43758.5453;
    const double h = x - std::floor(x);
    IdleBeat beat;
    if (h < 0.46)
        return {IdleBeat::none, 0};
    else if (h < 0.62)
        beat = IdleBeat::lookRight;
    else if (h < 0.76)
        beat = IdleBeat::lookLeft;
    else if (h < 0.87)
        beat = IdleBeat::smile;
    else if (h < 0.94)
        beat = IdleBeat::cheeky;
    else
        beat = IdleBeat::wink;
    // Measured from the slot start: clock 8 lies in slot 2, 1.0 s in.
    return {beat, pose_math::window(clock - kSlot * k, 0.6, 2.7, 0.3)};
}

}  // namespace zivo::buddy
