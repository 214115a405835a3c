#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <optional>

namespace zivo::assistant {

// The app the user works in after a computer action and its outcome: a
// failed action leaves it, a successful one names the app it brought forward
// (none after quitting). A page or search is in the browser the outcome's
// `app` names, else in the browser the action named; the default browser's
// wire name is no name to show.
std::optional<QString> appContextAfterAction(const std::optional<QString>& current, const Json& action,
                                             const Json& outcome);

// The short reply for a single Mac action from its outcome.
QString conciseMacReply(const Json& action, const Json& outcome);

// True for an action that only reports something (battery, volume level...).
bool isInfoAction(const Json& action);

}  // namespace zivo::assistant
