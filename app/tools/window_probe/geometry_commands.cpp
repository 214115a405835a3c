/*
 * Three probe commands that run the window's outline geometry on values given on the command line,
 * with no widgets and no application object. Each handler checks its arguments, leaves through
 * fail with a message when one is wrong, calls into the window code, and otherwise prints one JSON
 * object and returns 0. The handlers share no state; the constants at the end register them.
 */
#include "app/tools/probe/probe_command.h"
#include "app/tools/window_probe/window_probe_values.h"
#include "app/window/outline/blob_builder.h"
#include "app/window/outline/workspace_lobes.h"

namespace zivo::probe {
namespace {

int runBlob(const ProbeArgs& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: window-probe blob LOBES-JSON [--points N] [--phase P] [--wobble W]"));
    const auto lobes = parseLobes(args.positional[0]);
    if (!lobes) return fail(QStringLiteral("LOBES-JSON is not a list of {cx, cy, rx, ry, n}"));
    window::BlobOptions options;
    if (const auto text = args.option(QStringLiteral("--points"))) {
        const auto n = parseNumber(*text);
        // The bound keeps the conversion to int in range, and the floor test refuses 2.5. The sign
        // is not checked here, so -3 reaches the builder as it is.
        if (!n || *n != std::floor(*n) || std::abs(*n) > 100000) return fail(QStringLiteral("--points is not a count"));
        options.outlinePoints = int(*n);
    }
    for (const auto& [name, target] : {std::pair{"--phase", &options.phase}, std::pair{"--wobble", &options.wobble}}) {
        if (const auto text = args.option(QString::fromLatin1(name))) {
            const auto value = parseNumber(*text);
            if (!value) return fail(QStringLiteral("%1 is not a number").arg(QLatin1String(name)));
            *target = *value;
        }
    }
    window::BlobBuilder builder;
    const window::BlobGeometry blob = builder.build(*lobes, options);
    Json points = Json::array();
    double shoelace = 0;
    for (std::size_t i = 0; i < blob.points.size(); ++i) {
        // The modulo joins the last point back to the first, so the outline is summed as a closed
        // shape.
        const QPointF a = blob.points[i], b = blob.points[(i + 1) % blob.points.size()];
        points.push_back(pointJson(a));
        // The sum is twice the signed area and is printed unhalved: the square (0,0), (2,0),
        // (2,2), (0,2) gives 8. With y pointing down, a positive sum means clockwise on screen.
        shoelace += a.x() * b.y() - b.x() * a.y();
    }
    printJson({{"points", points}, {"bounds", rectJson(blob.bounds)}, {"shoelace", shoelace}});
    return 0;
}

int runLobes(const ProbeArgs& args) {
    const auto text = args.option(QStringLiteral("--size"));
    const auto size = text ? parseSize(*text) : std::nullopt;
    if (!size || !args.positional.isEmpty()) return fail(QStringLiteral("usage: window-probe lobes --size W,H"));
    Json lobes = Json::array();
    for (const window::Lobe& lobe : window::workspaceLobes(*size)) lobes.push_back(lobeJson(lobe));
    printJson({{"lobes", lobes}});
    return 0;
}

int runZone(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: window-probe zone LOBE-JSON"));
    // With exceptions off, malformed text parses to a discarded value instead of throwing, and
    // lobeFromJson has to turn that down.
    const auto lobe = lobeFromJson(Json::parse(args.positional[0].toStdString(), nullptr, false));
    if (!lobe) return fail(QStringLiteral("LOBE-JSON is not {cx, cy, rx, ry, n}"));
    printJson({{"zone", rectJson(window::lobeZone(*lobe))}});
    return 0;
}

const bool blobRegistered = registerProbeCommand("blob", &runBlob, {"--points", "--phase", "--wobble"});
const bool lobesRegistered = registerProbeCommand("lobes", &runLobes, {"--size"});
const bool zoneRegistered = registerProbeCommand("zone", &runZone);

}  // namespace
}  // namespace zivo::probe
