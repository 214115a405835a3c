#pragma once

#include "app/tools/screens_probe/screens_arguments.h"

namespace zivo::screens_probe {

// `screens-probe screen memory`: the Memory room over a fixture or a backend.
int runMemoryScreen(const ProbeArgs& args);

}  // namespace zivo::screens_probe
