#pragma once

#include "testing/app/probe_run.h"

#include <QStringList>

#include <chrono>

namespace zivo::testing {

// mascot-probe run with `args`; the time limit only bounds a hang.
inline ProbeRun runMascotProbe(const QStringList& args) {
    return runProbe(QStringLiteral(MASCOT_PROBE_PATH), args, std::chrono::seconds(30));
}

}  // namespace zivo::testing
