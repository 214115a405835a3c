#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zivo::buddy {

// The three views the boy's rig is drawn in; the order is the document's.
enum class RigViewKind { front, side, back };

inline constexpr std::array<RigViewKind, 3> kRigViewKinds{RigViewKind::front, RigViewKind::side, RigViewKind::back};

// The value's name, which is also its key in the rig document.
QString rigViewKindName(RigViewKind kind);
// "RigViewKind." followed by the name.
QString rigViewKindText(RigViewKind kind);
std::optional<RigViewKind> rigViewKindFromName(const QString& name);

}  // namespace zivo::buddy
