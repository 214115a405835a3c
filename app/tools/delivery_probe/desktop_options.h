#pragma once

// The desktop the delivery harness stands on, as the sub-commands' options
// describe it.

#include "app/delivery/testing/delivery_harness.h"
#include "app/tools/probe/probe_command.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::probe {

// Comma-separated finite numbers, between `min` and `max` of them.
std::optional<std::vector<double>> numbers(const QString& text, std::size_t min, std::size_t max);

// --display ID,W,H,VX,VY,VW,VH[,MMWIDTH] with --home FX,FY: the host's one
// display and the home saved on it. The reason when they do not read.
std::optional<QString> readDesktopOptions(const ProbeArgs& args, delivery::testing::DeliveryHarness::Options& options);

// The user's runner setting off.
void turnRunnerOff(delivery::testing::DeliveryHarness& harness);

}  // namespace zivo::probe
