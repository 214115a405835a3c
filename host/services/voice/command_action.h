#pragma once

#include <QString>

namespace zivo::host {

// Whether the local command rules read a heard command and the free text of
// the same speech as one desktop action ("volume up" and "turn the volume
// up"). Neither being a desktop action is no agreement.
bool sameDesktopAction(const QString& command, const QString& said);

}  // namespace zivo::host
