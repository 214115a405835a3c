/*
 * Writes one named gait into a new pose, solves the pose on its view and prints both as JSON. The
 * name dangle-hand is answered straight from the motion, with no pose or solve.
 */
#include "app/buddy/rig/rig_motion.h"
#include "app/tools/mascot_probe/rig_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// One gait written into a fresh pose and solved, or the dangling hand.
int runRigGait(const ProbeArgs& args) {
    QString error;
    QStringList rest;
    const auto rig = loadRigSource(args, rest, error);
    if (!rig) return fail(error);
    // loadRigSource has already taken SOURCE off, so exactly the gait name may remain.
    if (rest.size() != 1) return fail(QStringLiteral("usage: mascot-probe rig-gait SOURCE GAIT [options]"));
    const auto& gait = rest.first();
    if (gait == QLatin1String("dangle-hand")) {
        printJson(Json{{"dangleHand", rigPoint(buddy::RigMotion(rig).dangleHand())}});
        return 0;
    }
    buddy::RigPose pose;
    if (auto refused = applyRigGait(args, gait, rig, pose)) return fail(*refused);
    buddy::RigSolved solved;
    // The view is looked up by what the pose holds after the gait has run, so this cannot come
    // earlier.
    solved.solve((*rig)[pose.view], pose);
    printJson(Json{{"gait", gait.toStdString()}, {"pose", rigPoseJson(pose)}, {"solved", rigSolvedJson(solved)}});
    return 0;
}

[[maybe_unused]] const bool rigGaitCommandRegistered =
    registerProbeCommand("rig-gait", &runRigGait, rigGaitOptions(), {"--bundled", "--nodding"});

}  // namespace
}  // namespace zivo::probe
