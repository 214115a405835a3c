/*
 * Drives a real PresenceLayer widget off screen, with the presence, the buddy's place and the
 * animation frames all stepped from standard input. Presence steps go to the harness, `place`
 * moves the buddy, and `frame` ticks the layer and repaints it. `print` and `render` then report
 * what the layer holds and draws. Presence time and frame time are separate: `advance` moves the
 * harness clock, while `frame` feeds the ticker, so a script that wants both has to give both.
 */
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/views/presence_layer.h"
#include "app/tools/mascot_probe/buddy_place_steps.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/presence_harness.h"
#include "app/tools/mascot_probe/probe_geometry.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QImage>

#include <cmath>

namespace zivo::probe {
namespace {

using buddy_stage::ActiveBuddy;
using buddy_stage::PresenceLayer;

constexpr double kStripHeight = 144;

// Paints the layer into a fresh transparent image of its own size. DrawChildren without
// DrawWindowBackground leaves out the widget's background, so unpainted pixels stay transparent.
QImage paintLayer(PresenceLayer& layer) {
    QImage image(layer.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    layer.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// An absent option gives the fallback unchecked. An empty result means the value was no number or
// out of range, and `error` then holds the reason; the bounds themselves are accepted.
std::optional<double> numberOption(const ProbeArgs& args, const char* name, double fallback, double lo, double hi,
                                   QString* error) {
    const auto text = args.option(QString::fromLatin1(name));
    if (!text) return fallback;
    const auto value = parseNumber(*text);
    if (!value || *value < lo || *value > hi) {
        *error =
            QStringLiteral("%1 is not a number from %2 to %3: %4").arg(QLatin1String(name)).arg(lo).arg(hi).arg(*text);
        return std::nullopt;
    }
    return value;
}

// The presence layer over a strip 144 high, on a presence stepped by hand.
int runPresenceLayer(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(QStringLiteral("usage: mascot-probe presence-layer [--width W] [--top T] [--strip-x X|none] "
                                   "[--reduce-motion] [--layer-no-react] ") +
                    QLatin1String(PresenceHarness::kUsage));
    QString error;
    const auto width = numberOption(args, "--width", 800, 1, 8192, &error);
    if (!width) return fail(error);
    const auto top = numberOption(args, "--top", 0, -4096, 4096, &error);
    if (!top) return fail(error);
    // Defaults to the middle of the strip, 400 for the default width of 800. `none` empties it,
    // which setStripX receives as no position at all. Unlike the width and top, a given number has
    // no range check.
    std::optional<double> stripX = *width / 2;
    if (const auto text = args.option(QStringLiteral("--strip-x"))) {
        if (*text == QLatin1String("none")) {
            stripX.reset();
        } else if (const auto value = parseNumber(*text)) {
            stripX = *value;
        } else {
            return fail(QStringLiteral("--strip-x is not a number or none: ") + *text);
        }
    }

    // Qt needs its application object before a widget is constructed, so this comes ahead of the
    // layer.
    ensureGuiApp();
    // The layer is built from the harness's presence, the tickers and the buddy, so it is declared
    // after them and destroyed before them.
    PresenceHarness harness(args);
    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
    buddy.setStripX(stripX);
    // --layer-no-react goes to the layer alone, while --no-react was applied to the presence
    // inside the harness; the two can be set independently.
    PresenceLayer layer(
        {.tickers = tickers, .motion = nullptr, .forceReduceMotion = args.flag(QStringLiteral("--reduce-motion"))},
        harness.presence(), buddy, *top, !args.flag(QStringLiteral("--layer-no-react")));
    layer.resize(int(std::lround(*width)), int(kStripHeight));
    // Counts single frames, not `frame` lines: `frame 0.05 10` adds 10. runFrames raises it by
    // reference, and `print` shows it.
    int step = 0;

    return runScript([&](const QStringList& words) -> std::optional<QString> {
        if (const auto done = harness.step(words)) {
            if (!done->isEmpty()) return *done;
            return std::nullopt;
        }
        const QString& verb = words.first();
        const auto n = words.size();
        // The paint callback runs after each frame and its image is dropped; what matters is that
        // the layer goes through its painting.
        if (verb == QLatin1String("frame")) return runFrames(words, tickers, step, [&] { paintLayer(layer); });
        if (verb == QLatin1String("place") && n == 2) return moveBuddyTo(buddy, words[1]);
        if (verb == QLatin1String("print") && n == 1) {
            // Painted first so that the drawn bubble and wave read below come from the present
            // state, even when the last step changed the presence without a frame.
            paintLayer(layer);
            const auto& content = layer.shownContent();
            const auto& wave = layer.drawnWave();
            printJson(Json{{"step", step},
                           {"bubble", layer.fade().bubble},
                           {"wave", layer.fade().wave},
                           {"ticking", layer.ticking()},
                           {"content", content ? json::fromQString(content->text) : Json(nullptr)},
                           {"bubbleDrawn", layer.drawnBubble().has_value()},
                           {"waveDrawn", wave.has_value()},
                           {"waveRect", wave ? rectJson(*wave) : Json(nullptr)}});
            return std::nullopt;
        }
        if (verb == QLatin1String("render") && n == 2) {
            const QImage image = paintLayer(layer);
            // The format is fixed to PNG whatever the file name ends in. The path is a single word
            // of the script line, so it cannot contain blanks.
            if (!image.save(words[1], "PNG")) return QStringLiteral("could not write ") + words[1];
            printJson(Json{{"out", json::fromQString(words[1])}, {"width", image.width()}, {"height", image.height()}});
            return std::nullopt;
        }
        return QStringLiteral(
            "not a step: expected a presence step, frame DT [N], place PLACE, print or render FILE.png");
    });
}

[[maybe_unused]] const bool presenceLayerCommandRegistered =
    registerProbeCommand("presence-layer", &runPresenceLayer, {"--width", "--top", "--strip-x"},
                         {"--reduce-motion", "--layer-no-react", "--busy", "--no-react", "--muted"});

}  // namespace
}  // namespace zivo::probe
