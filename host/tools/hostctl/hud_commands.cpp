// The voice HUD: where its panel stands (`hud-geometry`) and one rendered
// frame of its wave view (`hud-render`).
#include "app/tools/probe/probe_command.h"
#include "host/services/voice/hud/zivo_wave_view.h"
#include "host/services/voice/rules/hud_geometry.h"
#include "host/tools/hostctl/hostctl_inputs.h"
#include "testing/qt/fake_clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <vector>

namespace zivo::hostctl {
namespace {

using namespace host::voice;
using json::fromQString;
using probe::fail;
using probe::printJson;
using probe::ProbeArgs;

// "A,B,..." as exactly `count` numbers.
std::optional<std::vector<double>> numbers(const QString& text, qsizetype count) {
    // Empty parts are kept by the split, so "1,2," has three parts and is refused as a pair, and
    // "1,,3" fails on its empty middle part.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count) return std::nullopt;
    std::vector<double> out;
    for (const QString& part : parts) {
        const std::optional<double> n = numberOf(part.trimmed());
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

// X,Y,W,H/VX,VY,VW,VH[/INSET]
std::optional<hud_geometry::Screen> screenOf(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    const auto frame = numbers(parts[0], 4);
    const auto visible = numbers(parts[1], 4);
    // Without a third part the inset is 0, held in a one-element list so that both cases are read
    // alike below.
    const auto inset = parts.size() == 3 ? numbers(parts[2], 1) : std::optional(std::vector<double>{0.0});
    if (!frame || !visible || !inset) return std::nullopt;
    const auto rect = [](const std::vector<double>& n) { return QRectF(n[0], n[1], n[2], n[3]); };
    // Only sizes are checked for sign. X and Y may be negative, as for a screen to the left of or
    // above the origin, and a size of 0 passes. For example "0,0,1920,1080/0,25,1920,1055/32"
    // gives a full frame, a visible part starting 25 down, and an inset of 32.
    if ((*frame)[2] < 0 || (*frame)[3] < 0 || (*visible)[2] < 0 || (*visible)[3] < 0) return std::nullopt;
    return hud_geometry::Screen{rect(*frame), rect(*visible), (*inset)[0]};
}

int hudGeometry(const ProbeArgs& args) {
    const std::optional<QString> mouseText = args.option(QStringLiteral("--mouse"));
    const auto mouse = mouseText ? numbers(*mouseText, 2) : std::nullopt;
    // A missing --mouse and an unreadable one both end here, since each leaves `mouse` empty.
    if (!mouse) return fail(QStringLiteral("hud-geometry needs --mouse X,Y"));
    std::vector<hud_geometry::Screen> screens;
    // The screens keep the order of the command line. One bad screen fails the command, while
    // giving none passes an empty list on.
    for (const QString& text : args.positional) {
        const auto screen = screenOf(text);
        if (!screen) return fail(QStringLiteral("a screen is X,Y,W,H/VX,VY,VW,VH[/INSET]: %1").arg(text));
        screens.push_back(*screen);
    }
    const auto panel = hud_geometry::panelFrame(QPointF((*mouse)[0], (*mouse)[1]), screens);
    // Having no panel is a valid result, printed as null with exit code 0, and not a failure.
    if (!panel) {
        printJson({{"panel", nullptr}});
        return 0;
    }
    printJson({{"panel", {{"x", panel->x()}, {"y", panel->y()}, {"w", panel->width()}, {"h", panel->height()}}}});
    return 0;
}

// Tells an absent option from an unreadable one: both give none, but only the latter sets `bad`.
// It never clears `bad`, so one flag can gather the outcome of several calls.
std::optional<double> optionalNumber(const ProbeArgs& args, const char* name, bool& bad) {
    const std::optional<QString> text = args.option(QString::fromLatin1(name));
    if (!text) return std::nullopt;
    const std::optional<double> n = numberOf(*text);
    if (!n) bad = true;
    return n;
}

// Checks the options first, then sets up the view for the asked state, draws the frames in turn
// and saves the last one.
int hudRender(const ProbeArgs& args) {
    const std::optional<QString> out = args.option(QStringLiteral("--out"));
    if (!out || !args.positional.isEmpty()) return fail(QStringLiteral("hud-render needs --out FILE.png"));
    std::vector<double> size = {300, 74};
    if (const auto text = args.option(QStringLiteral("--size"))) {
        const auto given = numbers(*text, 2);
        // Fractions pass this check but are dropped for the image: a width of 300.7 gives 300
        // pixels, while the view is still told to draw 300.7 wide.
        if (!given || (*given)[0] < 1 || (*given)[1] < 1 || (*given)[0] > 4000 || (*given)[1] > 4000)
            return fail(QStringLiteral("--size is W,H, each from 1 to 4000"));
        size = *given;
    }
    bool bad = false;
    const auto inputLevel = optionalNumber(args, "--input-level", bad);
    const auto outputLevel = optionalNumber(args, "--output-level", bad);
    const auto framesGiven = optionalNumber(args, "--frames", bad);
    if (bad) return fail(QStringLiteral("--input-level, --output-level and --frames are numbers"));
    // The fraction is dropped before the range check, so 12.9 draws 12 frames and 0.5 becomes 0
    // and is refused.
    const int frames = framesGiven ? static_cast<int>(*framesGiven) : 30;
    if (frames < 1 || frames > 10000) return fail(QStringLiteral("--frames is from 1 to 10000"));
    const QString state = args.option(QStringLiteral("--state")).value_or(QStringLiteral("listening"));
    static const QStringList states = {"listening", "thinking", "speaking", "success", "failure"};
    if (!states.contains(state))
        return fail(QStringLiteral("--state is listening, thinking, speaking, success or failure"));

    // QApplication keeps references to argc and argv, so these locals must live as long as it
    // does. It has to exist before the view is made.
    int argc = 1;
    char name[] = "zivo-hostctl";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // 2026-01-01T00:00:00Z, the frames a 30th of a second apart.
    constexpr double start = 1767225600.0;
    platform::FakeClock clock([] { return std::chrono::microseconds(0); }, 0);
    host::ZivoWaveView view(clock, nullptr);
    view.inputLevel = inputLevel.value_or(0.5);
    // Handed over as an optional, so the view can tell no output level from a level of 0; the
    // input level falls back to 0.5 instead.
    view.outputLevel = outputLevel;
    view.caption = args.option(QStringLiteral("--caption"));
    view.live = args.option(QStringLiteral("--transcript")).value_or(QString()).trimmed();
    // "listening" has no branch, as it is the view with its fields left at their defaults.
    if (state == QLatin1String("thinking")) {
        view.status = QStringLiteral("Thinking…");
        view.thinking = true;
        view.processing = true;
    } else if (state == QLatin1String("speaking")) {
        view.status = QStringLiteral("Speaking · system voice");
        view.speaking = true;
    } else if (state == QLatin1String("success") || state == QLatin1String("failure")) {
        view.flashSuccess = state == QLatin1String("success");
        // Ten seconds after the first frame, so frames 0 to 299 fall before the end of the flash.
        // The default 30 frames stop at 29/30 of a second, but a long run such as 400 frames ends
        // after it.
        view.flashUntil = start + 10;
    }
    const bool reduced = args.flag(QStringLiteral("--reduced-motion"));
    QImage image(static_cast<int>(size[0]), static_cast<int>(size[1]), QImage::Format_ARGB32_Premultiplied);
    // All frames go to the same image, cleared each time, so only the last is left to save. The
    // earlier ones are drawn so that the view passes through the same moments in order.
    for (int i = 0; i < frames; ++i) {
        image.fill(Qt::transparent);
        // The painter ends with each pass, before the image is cleared again or saved.
        QPainter painter(&image);
        view.draw(painter, QSizeF(size[0], size[1]), start + i / 30.0, reduced);
    }
    if (!image.save(*out, "PNG")) return fail(QStringLiteral("could not write %1").arg(*out));
    printJson({{"out", fromQString(*out)}, {"width", image.width()}, {"height", image.height()}});
    return 0;
}

// Registration happens while the program's static objects are set up, before main. Options in the
// first list take a value and those in the second are plain flags; an option read above has to be
// listed here too.
const bool hudCommandsRegistered =
    probe::registerProbeCommand("hud-geometry", &hudGeometry, {"--mouse"}) &&
    probe::registerProbeCommand(
        "hud-render", &hudRender,
        {"--out", "--size", "--state", "--caption", "--transcript", "--input-level", "--output-level", "--frames"},
        {"--reduced-motion"});

}  // namespace
}  // namespace zivo::hostctl
