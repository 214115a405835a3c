#pragma once

#include "app/base/json_value.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zivo::skills {

// Runs one step map; answers its result map with `success` and `message`.
using StepRunner = std::function<QCoro::Task<Json>(Json step)>;
using CancelTest = std::function<bool()>;

// Runs the steps of a list in order and answers the sentence that ends the run:
// `reply` when every step succeeded, "Stopped at step N: ..." at the first
// step that did not, or nothing when the run was cancelled. A failing runner
// fails the run.
QCoro::Task<std::optional<QString>> runSkillSteps(Json steps, QString reply, StepRunner run, CancelTest cancelled);

}  // namespace zivo::skills
