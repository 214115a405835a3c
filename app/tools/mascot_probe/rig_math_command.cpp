/*
 * Calls one RigMath function on values from the command line and prints the result as JSON. The
 * first positional argument names the function. The rest are parsed as points for angle-of and as
 * numbers for other names, then the branch that fits both name and count makes the call.
 */
#include "app/buddy/rig/rig_math.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/mascot_probe/rig_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// One of the rig's angle functions.
int runRigMath(const ProbeArgs& args) {
    const QString usage =
        QStringLiteral("usage: mascot-probe rig-math wrap X | lerp-angle A B T | angle-of PX,PY QX,QY | dir A");
    if (args.positional.isEmpty()) return fail(usage);
    const auto& what = args.positional.first();
    std::vector<double> numbers;
    std::vector<QPointF> points;
    // Parsing comes before the name is checked, so an unknown name followed by a bad number is
    // refused for the number, not with the usage text.
    for (const auto& text : args.positional.mid(1)) {
        if (what == QLatin1String("angle-of")) {
            const auto p = parsePoint(text);
            if (!p) return fail(QStringLiteral("not X,Y: ") + text);
            points.push_back(*p);
        } else {
            const auto n = parseNumber(text);
            if (!n) return fail(QStringLiteral("not a number: ") + text);
            numbers.push_back(*n);
        }
    }
    // A wrong count falls through to the usage text: lerp-angle 0 90 yields two numbers where
    // three are needed.
    if (what == QLatin1String("wrap") && numbers.size() == 1)
        printJson(Json{{"wrap", buddy::RigMath::wrap(numbers[0])}});
    else if (what == QLatin1String("lerp-angle") && numbers.size() == 3)
        printJson(Json{{"lerpAngle", buddy::RigMath::lerpAngle(numbers[0], numbers[1], numbers[2])}});
    else if (what == QLatin1String("angle-of") && points.size() == 2)
        printJson(Json{{"angleOf", buddy::RigMath::angleOf(points[0], points[1])}});
    else if (what == QLatin1String("dir") && numbers.size() == 1)
        printJson(Json{{"dir", rigPoint(buddy::RigMath::dir(numbers[0]))}});
    else
        return fail(usage);
    return 0;
}

[[maybe_unused]] const bool rigMathCommandRegistered = registerProbeCommand("rig-math", &runRigMath);

}  // namespace
}  // namespace zivo::probe
