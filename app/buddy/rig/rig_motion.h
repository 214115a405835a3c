#pragma once

#include "app/buddy/rig/rig_data.h"
#include "app/buddy/rig/rig_math.h"
#include "app/buddy/rig/rig_pose.h"
#include "app/buddy/rig/rig_solved.h"

#include <QPointF>

#include <array>
#include <memory>

namespace zivo::buddy {

// The boy's body motion, computed from time on the rig's own joints and limb
// lengths: walking and running on planted feet (side view), climbing (back
// view) and the front-view gaits. Each gait rewrites the caller's pose from a
// neutral or rest start. Scratch feet, the solver and the walk's pelvis
// tables are members, so no gait allocates; one motion serves one caller at
// a time.
class RigMotion {
public:
    explicit RigMotion(std::shared_ptr<const RigData> rig);

    const RigData& rig() const { return *rig_; }
    const RigView& front() const { return (*rig_)[RigViewKind::front]; }
    const RigView& side() const { return (*rig_)[RigViewKind::side]; }
    const RigView& back() const { return (*rig_)[RigViewKind::back]; }

    // t: seconds into the state.
    void idle(RigPose& pose, double t, double amount);
    void talk(RigPose& pose, double t);
    void think(RigPose& pose, double t);
    void listen(RigPose& pose, double t, bool nodding = false);
    void nod(RigPose& pose, double t);
    void shrug(RigPose& pose, double t);
    void dangle(RigPose& pose, double t, double swing);
    void fall(RigPose& pose, double t);
    void hang(RigPose& pose, double t);
    void land(RigPose& pose, double squash);
    // phase: radians, one cycle per 2 pi.
    void walk(RigPose& pose, double phase);
    void run(RigPose& pose, double phase);
    // steps: climbing progress in steps.
    void climb(RigPose& pose, double steps);

    // Front-view design point by which the dangling boy hangs from the pointer.
    QPointF dangleHand() const;

private:
    struct Foot {
        QPointF ankle;
        double angle = 0;
    };
    static constexpr int kHipEntries = 96;
    using HipTable = std::array<double, kHipEntries>;

    IkResult reach(QPointF root, QPointF target, QPointF hint, double upper, double lower) const;
    void armToward(RigPose& pose, const RigView& view, int side, QPointF target, QPointF hint);
    void legToward(RigPose& pose, const RigView& view, int side, QPointF target, QPointF hint);
    QPointF handTip(const RigPose& pose, const RigView& view, int side);
    QPointF onHead(const RigPose& pose, const RigView& view, QPointF p);
    void crouch(RigPose& pose, const RigView& view, double amount);
    void clearGround(RigPose& pose, const RigView& view, int side, double lift);
    void reachRestAnkles(RigPose& pose, const RigView& view);

    void walkStance(const RigView& view, int side, double x, Foot& foot) const;
    const HipTable& walkHipTable(const RigView& view);
    void runStance(const RigView& view, int side, double x, Foot& foot) const;
    double runHipY(const RigView& view, int leg, double x);

    // A side-view gait's leg as data: its stance and its swing's curves.
    struct LegGait;
    static const LegGait kWalkLeg;
    static const LegGait kRunLeg;
    // One leg of a side-view gait at `x` of its cycle: planted while the
    // gait's stance lasts, then swung to where the next stance begins.
    void leg(RigPose& pose, const RigView& view, int side, double x, const LegGait& gait);

    std::shared_ptr<const RigData> rig_;
    std::array<Foot, 2> feet_{};
    RigSolved solved_;
    std::array<HipTable, 3> hipTables_{};
    std::array<bool, 3> hipTableFilled_{};
};

}  // namespace zivo::buddy
