#pragma once

#include <QString>

#include <functional>

namespace zivo::platform {

// Whether two readings of one request come to the same desktop action, as the
// local command rules read them.
using SameAction = std::function<bool(const QString& command, const QString& said)>;

// Whether a command changes or sends something (closes a tab or window, quits
// or hides an app, reloads, types, presses, sends, pastes, saves, sets the
// volume or the brightness, switches voice control off), so that only speech
// that is plainly that command may perform it.
bool commandChanges(const QString& command);

// Whether the free-text reading of the speech bears out the grammar's
// command: the grammar forces whatever it hears onto its nearest command, so
// the command counts only when the free text says it too. A command that only
// opens or shows something agrees when the free text holds every one of its
// words (an app's name, for "open" and the like); one that changes something
// only when the free text is the command, word for word. Either agrees when
// the local rules read both as the same action. Small words ("the", "my", "a",
// "please") are not weighed.
bool commandAgrees(const QString& command, const QString& said, const SameAction& sameAction);

}  // namespace zivo::platform
