#pragma once

#include "engine/engine.h"

namespace zivo::host {

// The whole of Zivo's entry, so tests can start it in-process; `appEntry` is the
// app's entry that the engine runs.
int runHost(int argc, char** argv, engine::AppEntry appEntry);

}  // namespace zivo::host
