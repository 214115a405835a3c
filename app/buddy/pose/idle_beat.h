#pragma once

#include <QString>

namespace zivo::buddy {

// The small variations of the idle pose.
enum class IdleBeat { none, lookRight, lookLeft, smile, cheeky, wink };

QString idleBeatName(IdleBeat beat);
// "IdleBeat.cheeky"
QString toString(IdleBeat beat);

struct IdleBeatAt {
    IdleBeat beat = IdleBeat::none;
    double strength = 0;  // 0..1

    friend bool operator==(const IdleBeatAt&, const IdleBeatAt&) = default;
};

// The beat playing at a clock time. Every 3.5 s of clock time is one slot
// whose beat is picked by a fixed hash of the slot number, so the same clock
// always gives the same beat; a beat rises from 0.6 s into its slot and is
// gone by 2.7 s.
IdleBeatAt idleBeat(double clock);

}  // namespace zivo::buddy
