#pragma once

#include "app/buddy/model/mascot_frame.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace zivo::probe {

// The options that set a frame's fields, each the field's name in kebab case
// (--state, --state-time, --clock, ... --squash).
inline constexpr std::initializer_list<const char*> kFrameOptions{
    "--state",
    "--state-time",
    "--clock",
    "--character",
    "--outfit",
    "--facing",
    "--layout",
    "--sign-text",
    "--previous",
    "--previous-time",
    "--blend",
    "--run-phase",
    "--draw-slapped-note",
    "--emotion",
    "--emotion-time",
    "--mouth",
    "--swing",
    "--squash",
};

// The frame options and the sub-command's own.
std::vector<const char*> withFrameOptions(std::initializer_list<const char*> own);

// The frame the options describe; unset fields keep their neutral values.
// Nothing, with the reason, when a value does not read.
std::optional<buddy::MascotFrame> readFrame(const ProbeArgs& args, QString* error);

}  // namespace zivo::probe
