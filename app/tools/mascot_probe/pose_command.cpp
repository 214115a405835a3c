/*
 * Computes the final pose of a described frame and prints its fields as one JSON object. runPose
 * reads the frame, lets computeFramePose fill the pose, then walks the field table and converts
 * each entry through fieldValue. The table supplies both the keys and the member pointers, so a
 * field added there is printed without a change to the loop.
 */
#include "app/buddy/paint/code_mascot_renderer.h"
#include "app/buddy/pose/pose_fields.h"
#include "app/tools/mascot_probe/frame_options.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <variant>

namespace zivo::probe {
namespace {

using namespace buddy;

Json fieldValue(const Pose& pose, const PoseField& field) {
    // The type of the member chooses the conversion at compile time. The last branch takes
    // whatever type is left as a bubble, so a field of a new type needs its own branch before it.
    return std::visit(
        [&pose](auto member) -> Json {
            const auto value = pose.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, double> || std::is_same_v<T, bool>) {
                return value;
            } else if constexpr (std::is_same_v<T, Eyes>) {
                return json::fromQString(eyesName(value));
            } else if constexpr (std::is_same_v<T, Mouth>) {
                return json::fromQString(mouthName(value));
            } else if constexpr (std::is_same_v<T, Brows>) {
                return json::fromQString(browsName(value));
            } else {
                return json::fromQString(bubbleName(value));
            }
        },
        field.member);
}

// The pose of the frame after the pose library, the cross-fade, the mood and
// the speaking mouth, as the code renderer computes it before drawing.
int runPose(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(QStringLiteral("usage: mascot-probe pose [frame options] [--holds-sign]"));
    QString error;
    auto frame = readFrame(args, &error);
    if (!frame) return fail(error);
    // An empty text still makes the optional present, which marks a sign without words. A text
    // already read from the options is kept.
    if (args.flag(QStringLiteral("--holds-sign")) && !frame->signText) frame->signText = QString();

    Pose pose, scratch;
    paint::computeFramePose(pose, scratch, *frame);
    Json out = Json::object();
    for (const PoseField& field : poseFields()) out[field.name] = fieldValue(pose, field);
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool poseCommandRegistered =
    registerProbeCommand("pose", &runPose, kFrameOptions, {"--holds-sign"});

}  // namespace
}  // namespace zivo::probe
