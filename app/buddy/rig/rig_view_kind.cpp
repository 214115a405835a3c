/*
 * Converts view kinds to names and back; the reverse lookup compares with the forward one, so each
 * name is written in one place.
 */
#include "app/buddy/rig/rig_view_kind.h"

namespace zivo::buddy {

QString rigViewKindName(RigViewKind kind) {
    switch (kind) {
        case RigViewKind::front:
            return QStringLiteral("front");
        case RigViewKind::side:
            return QStringLiteral("side");
        case RigViewKind::back:
            return QStringLiteral("back");
    }
    return {};
}

QString rigViewKindText(RigViewKind kind) {
    return QStringLiteral("RigViewKind.") + rigViewKindName(kind);
}

std::optional<RigViewKind> rigViewKindFromName(const QString& name) {
    for (const auto kind : kRigViewKinds)
        if (rigViewKindName(kind) == name) return kind;
    // The match is exact and case-sensitive, so "Front" finds nothing.
    return std::nullopt;
}

}  // namespace zivo::buddy
