#pragma once

#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_renderer.h"
#include "app/tools/probe/probe_command.h"

#include <QString>

#include <optional>

namespace zivo::probe {

// Waits for the boy's images, loaded without the rig document when `noRig`;
// false when they do not load.
bool loadBoyImages(bool noRig);

// The renderer --renderer names for the frame (the code renderer by default),
// the boy's images loaded first when it draws from them. Nothing, with the
// reason, for another name or a failed load.
buddy::MascotRenderer* probeRenderer(const ProbeArgs& args, const buddy::MascotFrame& frame, QString* error);

}  // namespace zivo::probe
