#pragma once

#include "app/buddy/rig/rig_data.h"
#include "app/buddy/rig/rig_pose.h"

#include <QPointF>

#include <array>

namespace zivo::buddy {

// The solved joints of one side.
struct RigSolvedSide {
    QPointF shoulder, elbow, wrist, handTip, hip, knee, ankle, heel, toe;
};

// Where one part's image is pinned, turned and stretched.
struct RigPartTransform {
    QPointF anchor;
    double angle = 0;    // canvas rotation
    double stretch = 1;  // along the bone
};

// A pose solved on a view: joint positions and the torso, head and
// whole-figure transforms. Reused by every solve of its owner, so a result is
// valid only until the next one. Points are before the whole-figure rotation.
class RigSolved {
public:
    void solve(const RigView& view, const RigPose& pose);

    const RigView* view = nullptr;
    QPointF pelvisRest;
    QPointF pelvis;
    double torsoAngle = 0;
    double torsoScaleX = 1;
    double torsoScaleY = 1;
    double rotation = 0;
    QPointF rotationPivot;
    QPointF neck;
    double headAngle = 0;  // torso plus head
    std::array<RigSolvedSide, 2> sides{};

    // A rest-coordinate point carried by the turned and stretched torso.
    QPointF torsoPoint(QPointF p) const;
    // A point carried by the whole-figure rotation.
    QPointF world(QPointF p) const;
    RigPartTransform partTransform(const RigPart& part, const RigPose& pose) const;
};

}  // namespace zivo::buddy
