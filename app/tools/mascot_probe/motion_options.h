#pragma once

// The wandering motion's options that `motion` and `runner` share.

#include "app/buddy_stage/buddy_motion.h"
#include "app/tools/probe/probe_command.h"

#include <QString>

#include <optional>
#include <variant>

namespace zivo::probe {

// --speed, --mischief, --jitter and --roam L,R,H into the strip's defaults;
// the refusal's text when one is not a number.
std::variant<buddy_stage::BuddyMotionConfig, QString> motionConfigFrom(const ProbeArgs& args);

// --random R,...: the numbers in turn, from the first again after the last;
// 0.5 for every draw without the option. The refusal's text when a
// number is not one from 0 to 1.
std::variant<buddy_stage::RandomSource, QString> randomFrom(const ProbeArgs& args);

// "walk" or "run": the entry's run flag.
std::optional<bool> parseGaitWord(const QString& text);

}  // namespace zivo::probe
