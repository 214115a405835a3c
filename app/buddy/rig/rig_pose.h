#pragma once

#include "app/buddy/rig/rig_view_kind.h"

#include <QPointF>

#include <array>

namespace zivo::buddy {

struct RigView;

// The pose of one rig view at one instant. Limb angles are rig angles; the
// torso, head and whole-figure angles are canvas rotations. The owner keeps
// one per role and rewrites it in place every frame.
struct RigPose {
    RigViewKind view = RigViewKind::front;
    QPointF pelvisShift;
    double rotation = 0;
    QPointF rotationPivot;
    double torsoAngle = 0;
    double torsoStretch = 1;  // vertical; the width follows as 1 - 0.6 x (stretch - 1)
    double headAngle = 0;
    QPointF headShift;
    std::array<QPointF, 2> shoulderShift{};
    std::array<QPointF, 2> hipShift{};
    std::array<double, 2> upperArmAngle{};
    std::array<double, 2> forearmAngle{};
    std::array<double, 2> thighAngle{};
    std::array<double, 2> shinAngle{};
    std::array<double, 2> footAngle{};  // the heel and toe turn by minus this
    std::array<double, 2> thighStretch{1, 1};
    std::array<double, 2> upperArmStretch{1, 1};
    bool headFirst = false;  // draw the head before the arms

    bool operator==(const RigPose&) const = default;

    // Neutral for a view kind.
    void reset(RigViewKind kind);
    // The view's rest pose: neutral, with the limbs along their rest bones.
    void rest(const RigView& view);
    // Moves this pose from `other` towards itself by t: t = 0 copies other,
    // and nothing changes for t >= 1 or when other is for another view.
    void blendFrom(const RigPose& other, double t);
};

}  // namespace zivo::buddy
