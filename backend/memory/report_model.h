#pragma once
// The memory report asks the hosted model through the shell's one-call seam.

#include "backend/shell/hosted_model.h"

namespace zivo::memory {

using shell::ModelAnswer;
using ReportModel = shell::HostedModel;
using ReportModelFactory = shell::HostedModelFactory;
using UsageRecorder = shell::ModelUsageRecorder;
using ReportModelWiring = shell::HostedModelWiring;

}  // namespace zivo::memory
