/*
 * Works out which sprite frame, face and transforms a described mascot frame resolves to, and
 * prints them as one JSON object. runLook reads the frame options, loads a rig if one is given,
 * and sends the current state through choose and then lookJson. While a blend is unfinished, the
 * previous state goes through the same two functions, after the current one and with the same
 * frame and RigMotion. The command registers itself through the initialiser of a namespace-scope
 * constant.
 */
#include "app/buddy/pose/emotion_model.h"
#include "app/buddy/pose/pose_library.h"
#include "app/buddy/rig/rig_data.h"
#include "app/buddy/rig/rig_motion.h"
#include "app/buddy/sprite/boy_look.h"
#include "app/tools/mascot_probe/frame_options.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <QFile>

#include <memory>

namespace zivo::probe {
namespace {

using namespace buddy;

struct Chosen {
    BoyLook look;
    Pose pose;
    RigPose rigPose;
};

// The steps build on each other: the mood changes the pose that computePose filled, lookFor reads
// that finished pose, and the rig and the expression then adjust the look it chose. `t` is the
// time of the given state, while the clock, mood and facing come from the frame and so are equal
// for both states of a blend.
void choose(Chosen& c, MascotState state, double t, const MascotFrame& frame, RigMotion* motion) {
    computePose(c.pose, state, frame.signText.has_value(), frame.runPhase, t, frame.clock, frame.facing);
    applyEmotionToPose(c.pose, frame.emotion, frame.effectiveEmotionTime());
    lookFor(c.look, state, c.pose, t, frame.facing);
    applyRigLook(c.look, motion, state, c.pose, frame, t, c.rigPose);
    applyExpression(c.look, state, frame, c.pose);
}

Json lookJson(const Chosen& c) {
    // A missing sprite prints as null instead of dropping its key, so the object has the same keys
    // for every frame.
    const auto name = [](const char* n) { return n ? Json(n) : Json(nullptr); };
    Json out = Json::object();
    out["frame"] = name(c.look.frame ? c.look.frame->name : nullptr);
    out["face"] = name(c.look.face ? c.look.face->name : nullptr);
    out["flip"] = c.look.flip;
    out["rock"] = c.look.rock;
    out["faceTilt"] = c.look.faceTilt;
    out["nextFrame"] = name(c.look.nextFrame ? c.look.nextFrame->name : nullptr);
    out["nextFlip"] = c.look.nextFlip;
    out["mix"] = c.look.mix;
    out["mainOnTop"] = c.look.mainOnTop;
    out["rigView"] = c.look.rigPose ? json::fromQString(rigViewKindName(c.look.rigPose->view)) : Json(nullptr);
    out["bodyX"] = c.pose.bodyX;
    out["bodyY"] = c.pose.bodyY;
    out["scaleX"] = c.pose.scaleX;
    out["scaleY"] = c.pose.scaleY;
    out["tilt"] = c.pose.tilt;
    out["lean"] = c.pose.lean;
    return out;
}

// The boy's look for a frame: sprite rules, the rig's gait when --rig stands
// for a loaded rig, then what the mouth and mood impose.
int runLook(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(QStringLiteral("usage: mascot-probe look [frame options] [--rig FILE.json]"));
    QString error;
    const auto frame = readFrame(args, &error);
    if (!frame) return fail(error);
    // Stays null without --rig, and choose hands that null on to applyRigLook.
    std::unique_ptr<RigMotion> motion;
    if (const auto path = args.option(QStringLiteral("--rig"))) {
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read ") + *path);
        RigParseResult parsed = RigData::parse(file.readAll());
        if (!parsed.rig) return fail(*path + QStringLiteral(": ") + parsed.error);
        motion = std::make_unique<RigMotion>(std::make_shared<const RigData>(std::move(*parsed.rig)));
    }
    Chosen current;
    choose(current, frame->state, frame->stateTime, *frame, motion.get());
    Json out = lookJson(current);
    // At blend 0.4 with a previous state, both extra keys are printed; at blend 1, or with no
    // previous state, neither appears.
    if (frame->previous && frame->blend < 1) {
        Chosen previous;
        choose(previous, *frame->previous, frame->previousTime, *frame, motion.get());
        out["previous"] = lookJson(previous);
        out["sameAs"] = previous.look.sameAs(current.look);
    }
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool lookRegistered = registerProbeCommand("look", &runLook, withFrameOptions({"--rig"}));

}  // namespace
}  // namespace zivo::probe
