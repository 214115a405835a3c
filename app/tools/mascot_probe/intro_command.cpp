/*
 * Plays the first-run intro under a script, so that its timing can be followed step by step
 * without a real clock. Options fix the width, starting progress, look and motion; the view is
 * then shown off screen and runScript feeds it one step at a time. Frames advance through the
 * manual tickers and paint the whole view, while signals from the actor and the view print lines
 * as things happen. The step counter is shared by the frame runner and the reports, so each report
 * carries the step it belongs to.
 */
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/views/intro_run.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <optional>

namespace zivo::probe {
namespace {

using buddy_stage::IntroRun;

// The painting alone, without the caption, one pixel per point.
QImage paintIntro(IntroRun& intro) {
    QImage image(intro.width(), IntroRun::kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything translucent is
    // painted on it.
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    intro.paintRun(canvas, QSizeF(image.size()));
    // Closes the painter before the image is handed back, so that none is still active on it.
    canvas.end();
    return image;
}

// A frame's paint of the whole view, caption included, as the screen would get it.
void paintFrame(IntroRun& intro) {
    // The picture is thrown away; the painting itself is what matters here, as it stands in for
    // the screen's.
    QImage image(intro.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    intro.render(&image);
}

// The first-run intro on a manual ticker, stepped frame by frame.
int runIntro(const ProbeArgs& args) {
    const auto widthText = args.option(QStringLiteral("--width"));
    if (!args.positional.isEmpty() || !widthText)
        return fail(QStringLiteral(
            "usage: mascot-probe intro --width W [--progress P] [--reduce-motion] [--dark] [--character C]"));
    const auto width = parseNumber(*widthText);
    // The limits also bound the images made later, whose width follows the view's.
    if (!width || *width < 1 || *width > 4096)
        return fail(QStringLiteral("--width is not a number from 1 to 4096: ") + *widthText);
    double progress = 0;
    if (const auto text = args.option(QStringLiteral("--progress"))) {
        const auto value = parseNumber(*text);
        if (!value) return fail(QStringLiteral("--progress is not a number: ") + *text);
        progress = *value;
    }
    auto character = buddy::MascotCharacter::girl;
    if (const auto text = args.option(QStringLiteral("--character"))) {
        // The name must match exactly, without trimming; girl is already the default, so it needs
        // no branch of its own.
        if (*text == QLatin1String("boy")) {
            character = buddy::MascotCharacter::boy;
        } else if (*text != QLatin1String("girl")) {
            return fail(QStringLiteral("--character is not boy or girl: ") + *text);
        }
    }

    ensureGuiApp();
    testing::ManualFrameTickerProvider tickers;
    // The starting progress goes in through the constructor, before the report handlers are
    // connected.
    IntroRun intro({.tickers = tickers, .forceReduceMotion = args.flag(QStringLiteral("--reduce-motion"))}, progress,
                   character, buddy::Outfit{}, QStringLiteral("Getting your buddy ready"));
    if (args.flag(QStringLiteral("--dark"))) {
        // Works on a copy of the palette, so the change takes effect only with setPalette. Only
        // the window and its text colours differ from the default.
        QPalette dark = intro.palette();
        dark.setColor(QPalette::Window, QColor(0x1C, 0x1A, 0x2A));
        dark.setColor(QPalette::WindowText, Qt::white);
        intro.setPalette(dark);
    }
    // Rounds to the nearest whole pixel, so 320.6 becomes 321.
    intro.resize(int(std::lround(*width)), IntroRun::kHeight);
    // Shown off screen, so that work after a frame waits for that frame's paint.
    intro.setAttribute(Qt::WA_DontShowOnScreen);
    intro.show();
    int step = 0;
    // Every new state the actor is played, as it happens.
    auto shownState = buddy::MascotState::idle;
    // The changed signal may come without a new state, so the last reported one is remembered:
    // after idle, the states A, A, idle print two lines, not three.
    const auto reportPlay = [&] {
        const auto state = intro.model().actor().state();
        if (state == shownState) return;
        shownState = state;
        printJson(Json{{"step", step}, {"play", json::fromQString(buddy::mascotStateName(state))}});
    };
    QObject::connect(&intro.model().actor(), &buddy_stage::MascotActor::changed, reportPlay);
    QObject::connect(&intro, &IntroRun::finished, [&step] { printJson(Json{{"step", step}, {"event", "finished"}}); });
    // Catches a state the actor took on while the view was built or shown, before the connection
    // existed. If it is still idle, nothing is printed.
    reportPlay();

    // Each step answers with nothing on success or with the reason it failed. words must hold at
    // least the verb, since first() needs a non-empty list.
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        const QString& verb = words.first();
        // Passes the whole step on without checking its word count here; the paint callback lets
        // each frame be painted as the shown view would be.
        if (verb == QLatin1String("frame")) return runFrames(words, tickers, step, [&] { paintFrame(intro); });
        if (verb == QLatin1String("progress") && words.size() == 2) {
            const auto value = parseNumber(words[1]);
            if (!value) return QStringLiteral("P is not a number: ") + words[1];
            intro.setProgress(*value);
            return std::nullopt;
        }
        if (verb == QLatin1String("print") && words.size() == 1) {
            const auto& model = intro.model();
            // A snapshot of the model at the current step; it advances no frame.
            printJson(Json{{"step", step},
                           {"phase", json::fromQString(buddy_stage::introPhaseName(model.phase()))},
                           {"shown", model.shown()},
                           {"runPhase", model.runPhase()},
                           {"stillTime", model.stillTime()},
                           {"exitX", model.exitX()},
                           {"state", json::fromQString(buddy::mascotStateName(model.actor().state()))},
                           {"value", json::fromQString(model.accessibilityValue())},
                           {"ticking", intro.ticking()}});
            return std::nullopt;
        }
        if (verb == QLatin1String("render") && words.size() == 2) {
            // Draws the run straight from its present state, so rendering twice without a frame
            // between them needs no extra step.
            const QImage image = paintIntro(intro);
            if (!image.save(words[1], "PNG")) return QStringLiteral("could not write ") + words[1];
            printJson(Json{{"out", json::fromQString(words[1])}, {"width", image.width()}, {"height", image.height()}});
            return std::nullopt;
        }
        // Also reached by a known verb with the wrong number of words, such as progress without
        // its number.
        return QStringLiteral("not a step: expected frame, progress, print or render");
    });
}

[[maybe_unused]] const bool introCommandRegistered =
    registerProbeCommand("intro", &runIntro, {"--width", "--progress", "--character"}, {"--reduce-motion", "--dark"});

}  // namespace
}  // namespace zivo::probe
