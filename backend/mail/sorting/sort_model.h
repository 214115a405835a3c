#pragma once
// Mail sorting asks the hosted model through the shell's one-call seam.

#include "backend/shell/hosted_model.h"

namespace zivo::mail {

using shell::ModelAnswer;
using SortModel = shell::HostedModel;
// None while the AI switch is off or no key is set.
using SortModelFactory = shell::HostedModelFactory;
using UsageRecorder = shell::ModelUsageRecorder;
using SortModelWiring = shell::HostedModelWiring;

}  // namespace zivo::mail
