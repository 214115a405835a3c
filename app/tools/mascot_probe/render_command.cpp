/*
 * Draws one mascot frame into a PNG file, or reports the rectangle in which the renderer accepts a
 * hit. Both handlers check their own options first, then let readFrame build the frame and
 * probeRenderer choose the renderer for it, and print one JSON object on success. Refusals leave
 * through fail with their text. The constants at the end register the handlers during static
 * initialisation.
 */
#include "app/tools/mascot_probe/frame_options.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/probe_renderers.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace zivo::probe {
namespace {

using namespace buddy;

// W,H: two numbers above 0.
std::optional<QSizeF> parseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    const auto w = parseNumber(parts[0]);
    const auto h = parseNumber(parts[1]);
    if (!w || !h || !(*w > 0) || !(*h > 0)) return std::nullopt;
    return QSizeF(*w, *h);
}

// One frame on a transparent image of the size in points times the scale.
int runRender(const ProbeArgs& args) {
    const auto sizeText = args.option(QStringLiteral("--size"));
    const auto out = args.option(QStringLiteral("--out"));
    if (!args.positional.isEmpty() || !sizeText || !out)
        return fail(
            QStringLiteral("usage: mascot-probe render [--renderer code|sprite|character] [--no-rig] --size W,H --out "
                           "FILE.png [--scale DPR] [frame options]"));
    const auto size = parseSize(*sizeText);
    if (!size) return fail(QStringLiteral("--size is not W,H above 0: ") + *sizeText);
    const auto scaleText = args.option(QStringLiteral("--scale"));
    // Without --scale the factor is 1. An unreadable factor becomes nothing and is refused below,
    // as is 0, while 16 is still accepted.
    const auto scale = scaleText ? parseNumber(*scaleText) : std::optional<double>(1);
    if (!scale || !(*scale > 0) || *scale > 16) return fail(QStringLiteral("--scale is not a number in 0..16"));
    // Rounding up keeps a partly covered last pixel: 33.5 points at scale 1 need 34 pixels, and
    // 100 points at scale 2 need 200.
    const QSize pixels(int(std::ceil(size->width() * *scale)), int(std::ceil(size->height() * *scale)));
    if (pixels.width() > 8192 || pixels.height() > 8192)
        return fail(QStringLiteral("the image would be larger than 8192 pixels a side"));
    QString error;
    const auto frame = readFrame(args, &error);
    if (!frame) return fail(error);

    // Text painting needs a GUI application, which is set up only once the arguments have passed.
    ensureGuiApp();
    MascotRenderer* renderer = probeRenderer(args, *frame, &error);
    if (!renderer) return fail(error);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before the painter opens, drawing uses points while the image holds
    // pixels: at 200 by 100 pixels and ratio 2 the canvas measures 100 by 50, which matches the
    // size handed to paint.
    image.setDevicePixelRatio(*scale);
    // A new QImage has undefined contents, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    renderer->paint(canvas, *size, *frame);
    // The painter has to let go of the image before it is saved.
    canvas.end();
    if (!image.save(*out, "PNG")) return fail(QStringLiteral("could not write ") + *out);
    Json result = Json::object();
    result["out"] = json::fromQString(*out);
    result["width"] = image.width();
    result["height"] = image.height();
    printJson(result);
    return 0;
}

// Where a pointer counts as touching the buddy, in the box's coordinates.
int runHitBounds(const ProbeArgs& args) {
    const auto sizeText = args.option(QStringLiteral("--size"));
    if (!args.positional.isEmpty() || !sizeText)
        return fail(QStringLiteral(
            "usage: mascot-probe hit-bounds [--renderer code|sprite|character] [--no-rig] --size W,H [frame options]"));
    const auto size = parseSize(*sizeText);
    if (!size) return fail(QStringLiteral("--size is not W,H above 0: ") + *sizeText);
    QString error;
    const auto frame = readFrame(args, &error);
    if (!frame) return fail(error);
    const MascotRenderer* renderer = probeRenderer(args, *frame, &error);
    if (!renderer) return fail(error);
    const QRectF bounds = renderer->hitBounds(*size, *frame);
    Json result = Json::object();
    result["x"] = bounds.x();
    result["y"] = bounds.y();
    result["w"] = bounds.width();
    result["h"] = bounds.height();
    printJson(result);
    return 0;
}

[[maybe_unused]] const bool renderRegistered = registerProbeCommand(
    "render", &runRender, withFrameOptions({"--size", "--out", "--scale", "--renderer"}), {"--no-rig"});
[[maybe_unused]] const bool hitBoundsRegistered =
    registerProbeCommand("hit-bounds", &runHitBounds, withFrameOptions({"--size", "--renderer"}), {"--no-rig"});

}  // namespace
}  // namespace zivo::probe
