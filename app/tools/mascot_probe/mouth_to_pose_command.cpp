#include "app/buddy/model/viseme.h"
#include "app/buddy/paint/code_mascot_renderer.h"
#include "app/buddy/pose/face_shapes.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

using namespace buddy;

// The mouth and openness the code renderer lays over a neutral pose for a
// speaking mouth; null for the openness it leaves alone.
int runMouthToPose(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: mascot-probe mouth-to-pose VISEME,OPENNESS"));
    const QStringList parts = args.positional.first().split(QLatin1Char(','));
    const auto viseme = parts.size() == 2 ? visemeFromName(parts[0].trimmed()) : std::nullopt;
    const auto openness = parts.size() == 2 ? parseNumber(parts[1]) : std::nullopt;
    if (!viseme || !openness) return fail(QStringLiteral("not VISEME,OPENNESS: ") + args.positional.first());
    const paint::SpokenMouth spoken = paint::spokenMouth({*viseme, *openness});
    Json result = Json::object();
    result["mouth"] = json::fromQString(mouthName(spoken.mouth));
    result["mouthOpen"] = spoken.open ? Json(*spoken.open) : Json();
    printJson(result);
    return 0;
}

[[maybe_unused]] const bool mouthToPoseCommandRegistered = registerProbeCommand("mouth-to-pose", &runMouthToPose);

}  // namespace
}  // namespace zivo::probe
