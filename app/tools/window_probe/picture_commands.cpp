/*
 * Draws single pictures to PNG files: the organic window around an empty workspace, the orb alone,
 * and the companion alone. Each command checks its options before it creates the application,
 * paints onto a transparent image, and hands that to one helper that saves it and prints the JSON
 * answer. No backend or scripted host takes part, so the options alone set the state being drawn.
 * The registrations at the end list which options take a value and which are flags.
 */
#include "app/tools/probe/probe_command.h"
#include "app/tools/window_probe/window_probe_values.h"
#include "app/ui/companion_painter.h"
#include "app/window/organic_painters.h"
#include "app/window/organic_window_view.h"
#include "app/window/window_bridge.h"
#include "engine/binary_messenger.h"
#include "platform/timers/one_shot_timer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace zivo::probe {
namespace {

using window::ZivoVoiceState;

// An absent option gives the fallback, while text that is not a number gives nullopt, so callers
// can refuse a typing mistake instead of drawing with the default.
std::optional<double> pictureNumberOption(const ProbeArgs& args, const char* name, double fallback) {
    const auto text = args.option(QString::fromLatin1(name));
    return text ? parseNumber(*text) : std::optional(fallback);
}

QImage transparentImage(QSizeF points, double dpr) {
    // Rounds up so that a fractional size loses no edge: 100.5 points at scale 1 become 101
    // pixels.
    QImage image(int(std::ceil(points.width() * dpr)), int(std::ceil(points.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    // From here a painter works in points, so callers pass the same coordinates at every scale.
    // The fill is needed because a new QImage has undefined pixels.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

int printSaved(const QImage& image, const QString& out, Json extra = Json::object()) {
    auto answer = savePng(image, out);
    if (!answer) return fail(QStringLiteral("could not write ") + out);
    // Extra entries are written last, so one with the same key as an entry from savePng replaces
    // it.
    for (const auto& [key, value] : extra.items()) (*answer)[key] = value;
    printJson(*answer);
    return 0;
}

// The organic window with an empty workspace, as the view draws it; no host.
int runRender(const ProbeArgs& args) {
    const auto canvasText = args.option(QStringLiteral("--canvas"));
    // A missing --canvas and an unreadable one both end up empty and get the usage text.
    const auto canvas = canvasText ? parseSize(*canvasText) : std::nullopt;
    const auto out = args.option(QStringLiteral("--out"));
    const auto open = pictureNumberOption(args, "--open", 1);
    const auto dpr = pictureNumberOption(args, "--scale", 1);
    const auto stateText = args.option(QStringLiteral("--state"));
    const auto voice = stateText ? parseVoiceState(*stateText) : std::optional(ZivoVoiceState::idle);
    if (!canvas || !out || !args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: window-probe render --canvas W,H --out FILE.png [--open V] [--state STATE] "
                           "[--dark] [--muted] [--memory-on] [--scale DPR]"));
    // The negated test refuses zero, negative numbers and NaN alike. The limit is on pixels, not
    // points: a width of 4096 passes at scale 2 with 8192 and is refused at scale 3 with 12288.
    if (!open || !dpr || !(*dpr > 0) || *dpr > 4 || canvas->width() * *dpr > 8192 || canvas->height() * *dpr > 8192)
        return fail(QStringLiteral("--open or --scale is out of range"));
    if (!voice) return fail(QStringLiteral("--state is not a voice state"));
    ensureWidgetsApp();

    engine::BinaryMessenger messenger;
    platform::QtTimerSource timers;
    window::WindowBridge bridge(messenger.appEnd(), timers);
    // A bare widget takes the place of the workspace, so the picture shows only what the view
    // itself draws.
    window::OrganicWindowView view(bridge, new QWidget);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(canvas->toSize());
    view.setAppearance(args.flag(QStringLiteral("--dark")), false);
    window::OrganicWindowConfig config;
    config.voice = {*voice, 0.6, false};
    config.muted = args.flag(QStringLiteral("--muted"));
    config.memoryOn = args.flag(QStringLiteral("--memory-on"));
    view.setConfig(config);
    // A number outside the range is drawn at the nearest end and not refused: 1.7 counts as 1 and
    // -2 as 0.
    view.state().jumpOpenTo(std::clamp(*open, 0.0, 1.0));
    // The state is stepped by hand, since no event loop runs here to drive it.
    view.state().tick(0.5);
    QImage image = transparentImage(*canvas, *dpr);
    // Without DrawWindowBackground the view's rectangle is not filled, and the corners outside the
    // shape keep the alpha of 0 that the test looks for.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return printSaved(image, *out);
}

int runOrb(const ProbeArgs& args) {
    const auto sizeText = args.option(QStringLiteral("--size"));
    const std::optional<double> side = parseNumber(sizeText.value_or(QString()));
    const auto out = args.option(QStringLiteral("--out"));
    const auto stateText = args.option(QStringLiteral("--state"));
    // Unlike render, this command has no default state: leaving out --state gives the usage text.
    const auto voice = stateText ? parseVoiceState(*stateText) : std::nullopt;
    if (!side || !out || !voice || !(*side > 0) || *side > 4096 || !args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: window-probe orb --size S --state STATE --out FILE.png [--level L] "
                           "[--clock T] [--done-flash F] [--fail-pulse P]"));
    window::OrganicFrame frame;
    frame.motionState = *voice;
    // Each option is paired with a pointer into the frame, so one loop reads and reports them all.
    // An option that is not given sets its field to 0, and no range is enforced, so a level of 5
    // is painted as 5.
    const std::pair<const char*, double*> numbers[] = {{"--level", &frame.smoothedLevel},
                                                       {"--clock", &frame.clock},
                                                       {"--done-flash", &frame.doneFlash},
                                                       {"--fail-pulse", &frame.failPulse}};
    for (const auto& [name, target] : numbers) {
        const auto value = pictureNumberOption(args, name, 0);
        if (!value) return fail(QStringLiteral("%1 is not a number").arg(QLatin1String(name)));
        *target = *value;
    }
    ensureWidgetsApp();
    QImage image = transparentImage({*side, *side}, 1);
    QPainter painter(&image);
    window::paintOrb(painter, QRectF(0, 0, *side, *side), frame);
    // The painter has to be finished before the image is passed on for saving.
    painter.end();
    return printSaved(image, *out);
}

int runCompanion(const ProbeArgs& args) {
    const auto sizeText = args.option(QStringLiteral("--size"));
    const auto size = sizeText ? parseSize(*sizeText) : std::nullopt;
    const auto out = args.option(QStringLiteral("--out"));
    if (!size || !out || size->width() > 4096 || size->height() > 4096 || !args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: window-probe companion --size W,H --out FILE.png [--listening] [--speaking]"));
    ensureWidgetsApp();
    const ui::CompanionPainter companion{args.flag(QStringLiteral("--listening")),
                                         args.flag(QStringLiteral("--speaking"))};
    QImage image = transparentImage(*size, 1);
    QPainter painter(&image);
    companion.paint(painter, *size);
    painter.end();
    // The label is printed next to the picture's own data, so the text for the two flags can be
    // checked without reading pixels.
    return printSaved(image, *out, {{"label", companion.label().toStdString()}});
}

// Runs during static initialization, so the command is known before main starts. The value options
// come first, then the flags, and both must match what runRender reads.
const bool renderRegistered = registerProbeCommand(
    "render", &runRender, {"--canvas", "--out", "--open", "--state", "--scale"}, {"--dark", "--muted", "--memory-on"});
const bool orbRegistered = registerProbeCommand(
    "orb", &runOrb, {"--size", "--state", "--out", "--level", "--clock", "--done-flash", "--fail-pulse"});
const bool companionRegistered =
    registerProbeCommand("companion", &runCompanion, {"--size", "--out"}, {"--listening", "--speaking"});

}  // namespace
}  // namespace zivo::probe
