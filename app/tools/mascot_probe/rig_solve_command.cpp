/*
 * Builds a pose from options, solves it on the chosen view and prints the pose, the solved joints
 * and a transform for each part. Points given with --world or --torso-point are carried through
 * the solved result and printed under their own keys. The solve has to come first, since the part
 * transforms and both point functions are called on its result.
 */
#include "app/buddy/rig/rig_solved.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/rig_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// A pose given by options, solved on its view, with every part's transform.
int runRigSolve(const ProbeArgs& args) {
    QString error;
    QStringList rest;
    const auto rig = loadRigSource(args, rest, error);
    if (!rig) return fail(error);
    const auto viewName = args.option(QStringLiteral("--view"));
    // A missing --view and an unknown name both end as nothing and share one refusal.
    const auto kind = viewName ? buddy::rigViewKindFromName(*viewName) : std::nullopt;
    if (!kind) return fail(QStringLiteral("--view is not front, side or back"));
    const auto& view = (*rig)[*kind];
    buddy::RigPose pose;
    // The options applied below overwrite only the fields they name; the others keep these rest or
    // reset values.
    if (args.flag(QStringLiteral("--rest")))
        pose.rest(view);
    else
        pose.reset(*kind);
    if (auto refused = applyRigPoseOptions(args, pose)) return fail(*refused);

    buddy::RigSolved solved;
    solved.solve(view, pose);
    Json parts = Json::array();
    // --head-first changes the sequence of the listed parts as well as the pose field.
    for (const auto& part : pose.headFirst ? buddy::rigHeadFirstOrder(view) : view.order) {
        const auto t = solved.partTransform(part, pose);
        parts.push_back(Json{{"bone", part.bone.toStdString()},
                             {"image", part.image.toStdString()},
                             {"anchor", rigPoint(t.anchor)},
                             {"angle", t.angle},
                             {"stretch", t.stretch},
                             {"tinted", buddy::rigFarSide(view, part)}});
    }
    Json out{{"pose", rigPoseJson(pose)}, {"solved", rigSolvedJson(solved)}, {"parts", parts}};
    // Each entry ties an option to its output key and to the member function that carries its
    // points, so one loop serves both. A key is absent when its option was not given.
    for (const auto& [option, key, carry] :
         {std::tuple{"--world", "world", &buddy::RigSolved::world},
          std::tuple{"--torso-point", "torsoPoint", &buddy::RigSolved::torsoPoint}}) {
        const auto given = args.values(QLatin1String(option));
        if (given.isEmpty()) continue;
        Json points = Json::array();
        for (const auto& text : given) {
            const auto p = parsePoint(text);
            if (!p) return fail(QStringLiteral("%1 is not X,Y: %2").arg(QLatin1String(option), text));
            points.push_back(rigPoint((solved.*carry)(*p)));
        }
        out[key] = points;
    }
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool rigSolveCommandRegistered = registerProbeCommand(
    "rig-solve", &runRigSolve, rigOptions({"--view", "--world", "--torso-point"}, {&rigPoseOptions()}),
    {"--bundled", "--rest", "--head-first"});

}  // namespace
}  // namespace zivo::probe
