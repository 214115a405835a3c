/*
 * Drives one MascotStage widget from the command line, with time under the control of a script.
 * The options become the starting inputs and look before any widget exists, so a bad value ends
 * the run with a message first. The stage is then built on a manual ticker and shown, and the
 * script's steps advance frames, change inputs, print the model's state or save a picture. Those
 * steps and the signal handlers share the stage, the ticker and one step counter. The command
 * registers itself while the program starts.
 */
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/views/mascot_stage.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QImage>

#include <chrono>
#include <cmath>
#include <optional>

namespace zivo::probe {
namespace {

using buddy_stage::MascotStage;
using buddy_stage::MascotStageEntry;
using buddy_stage::MascotStageInputs;

// Names match exactly, case included, so "runin" gives nothing and the caller reports the text.
// Both --entry and the script's "set entry" read through here, so a new entry has to be added here
// and to the messages that list the names.
std::optional<MascotStageEntry> parseEntry(const QString& text) {
    if (text == QLatin1String("hidden")) return MascotStageEntry::hidden;
    if (text == QLatin1String("runIn")) return MascotStageEntry::runIn;
    if (text == QLatin1String("landed")) return MascotStageEntry::landed;
    return std::nullopt;
}

std::optional<int> parseWhole(const QString& text) {
    bool ok = false;
    // The ok flag is needed because a failed toInt returns 0, which is also a number the text may
    // hold. "2" gives 2, while "2.5", "2x" and values beyond int give nothing.
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> parseFlag(const QString& text) {
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

// W,H: two numbers above 0, at most 4096 points.
std::optional<QSizeF> parseStageSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    const auto w = parseNumber(parts[0]);
    const auto h = parseNumber(parts[1]);
    // Written as !(x > 0) so that a NaN is refused too, since every comparison with NaN is false.
    // "4096,300" passes and "4097,300" does not.
    if (!w || !h || !(*w > 0) || !(*h > 0) || *w > 4096 || *h > 4096) return std::nullopt;
    return QSizeF(*w, *h);
}

// The stage as it is now, one pixel per point, transparent where nothing is drawn.
QImage paintStage(MascotStage& stage) {
    QImage image(stage.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out, so unpainted
    // pixels keep the transparent fill. The empty region stands for the whole widget.
    stage.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// One delivery stage on a manual ticker, stepped frame by frame.
int runStage(const ProbeArgs& args) {
    const auto sizeText = args.option(QStringLiteral("--size"));
    if (!args.positional.isEmpty() || !sizeText)
        return fail(QStringLiteral("usage: mascot-probe stage --size W,H [--entry hidden|runIn|landed] ..."));
    const auto size = parseStageSize(*sizeText);
    if (!size) return fail(QStringLiteral("--size is not W,H above 0 and at most 4096: ") + *sizeText);
    MascotStageInputs inputs{.startFacingRight = args.flag(QStringLiteral("--facing-right")),
                             .exitLeft = args.flag(QStringLiteral("--exit-left"))};
    inputs.snoozed = args.flag(QStringLiteral("--snoozed"));
    inputs.leaving = args.flag(QStringLiteral("--leaving"));
    if (const auto text = args.option(QStringLiteral("--entry"))) {
        const auto entry = parseEntry(*text);
        if (!entry) return fail(QStringLiteral("--entry is not hidden, runIn or landed: ") + *text);
        inputs.entry = *entry;
    }
    // Any int is taken here, negative ones included, and handed to the model as it is.
    if (const auto text = args.option(QStringLiteral("--nudge"))) {
        const auto level = parseWhole(*text);
        if (!level) return fail(QStringLiteral("--nudge is not a whole number: ") + *text);
        inputs.nudgeLevel = *level;
    }
    buddy_stage::MascotStageLook look{.signText = QStringLiteral("Water the plants")};
    if (const auto text = args.option(QStringLiteral("--target-height"))) {
        const auto value = parseNumber(*text);
        if (!value || !(*value > 0)) return fail(QStringLiteral("--target-height is not a number above 0: ") + *text);
        look.targetHeight = *value;
    }
    // "girl" passes without an assignment and so keeps the look's default character.
    if (const auto text = args.option(QStringLiteral("--character"))) {
        if (*text == QLatin1String("boy")) {
            look.character = buddy::MascotCharacter::boy;
        } else if (*text != QLatin1String("girl")) {
            return fail(QStringLiteral("--character is not boy or girl: ") + *text);
        }
    }
    if (const auto text = args.option(QStringLiteral("--sign-text"))) look.signText = *text;

    // A widget needs the application object, so this comes before the stage. The tickers are
    // declared before the stage too, and so are destroyed after it.
    ensureGuiApp();
    testing::ManualFrameTickerProvider tickers;
    MascotStage stage({.tickers = tickers, .forceReduceMotion = args.flag(QStringLiteral("--reduce-motion"))}, look,
                      inputs, look.signText);
    // Widgets have whole sizes, so the points are rounded to the nearest: 76.8 by 96 becomes 77 by
    // 96.
    stage.resize(QSize(int(std::lround(size->width())), int(std::lround(size->height()))));
    // Shown off screen, so that work after a frame waits for that frame's paint.
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.show();
    int step = 0;
    // The handlers hold step by reference, so a line carries the count at the moment the signal
    // arrives. They are connected after show(), so signals sent before this point print nothing.
    QObject::connect(&stage, &MascotStage::delivered, [&step] {
        printJson(Json{{"step", step}, {"event", "delivered"}});
    });
    QObject::connect(&stage, &MascotStage::exitDone, [&step] {
        printJson(Json{{"step", step}, {"event", "exitDone"}});
    });

    // A step returns nothing when it worked, or the text of its error. The list of words must not
    // be empty, as the verb is its first word.
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        const QString& verb = words.first();
        // The picture is dropped. The painting itself is what counts, because work after a frame
        // waits for that frame's paint.
        if (verb == QLatin1String("frame")) return runFrames(words, tickers, step, [&] { paintStage(stage); });
        if (verb == QLatin1String("set") && words.size() == 3) {
            // Starts from the inputs in force, so one "set" changes one field and leaves the
            // others as earlier steps put them. A value that does not read returns before
            // setInputs, and the stage stays as it was.
            MascotStageInputs next = stage.model().inputs();
            const QString& field = words[1];
            const QString& value = words[2];
            if (field == QLatin1String("entry")) {
                const auto entry = parseEntry(value);
                if (!entry) return QStringLiteral("not hidden, runIn or landed: ") + value;
                next.entry = *entry;
            } else if (field == QLatin1String("nudge")) {
                const auto level = parseWhole(value);
                if (!level) return QStringLiteral("not a whole number: ") + value;
                next.nudgeLevel = *level;
            } else if (field == QLatin1String("snoozed") || field == QLatin1String("leaving")) {
                const auto flag = parseFlag(value);
                if (!flag) return QStringLiteral("not true or false: ") + value;
                (field == QLatin1String("snoozed") ? next.snoozed : next.leaving) = *flag;
            } else if (field == QLatin1String("emotion")) {
                const auto emotion = buddy::mascotEmotionFromName(value);
                if (!emotion) return QStringLiteral("not an emotion: ") + value;
                next.emotion = *emotion;
            } else {
                return QStringLiteral("set what? entry, nudge, snoozed, leaving or emotion");
            }
            stage.setInputs(next);
            return std::nullopt;
        }
        if (verb == QLatin1String("print") && words.size() == 1) {
            const auto& model = stage.model();
            printJson(Json{{"step", step},
                           {"state", json::fromQString(buddy::mascotStateName(model.actor().state()))},
                           {"stateTime", model.actor().stateTime()},
                           {"slideX", model.slideX()},
                           {"facing", model.facing()},
                           {"delivered", model.delivered()},
                           {"exitDone", model.exitDone()},
                           {"ticking", stage.ticking()}});
            return std::nullopt;
        }
        if (verb == QLatin1String("render") && words.size() == 2) {
            const QImage image = paintStage(stage);
            // The format is given by name, so the file is a PNG whatever its ending. The path is a
            // single word of the script.
            if (!image.save(words[1], "PNG")) return QStringLiteral("could not write ") + words[1];
            printJson(Json{{"out", json::fromQString(words[1])}, {"width", image.width()}, {"height", image.height()}});
            return std::nullopt;
        }
        return QStringLiteral("not a step: expected frame, set, print or render");
    });
}

// The first list holds the options that take a value and the second the bare flags. Both have to
// match the names that runStage reads with option() and flag().
[[maybe_unused]] const bool stageCommandRegistered = registerProbeCommand(
    "stage", &runStage, {"--size", "--entry", "--nudge", "--target-height", "--character", "--sign-text"},
    {"--facing-right", "--exit-left", "--snoozed", "--leaving", "--reduce-motion"});

}  // namespace
}  // namespace zivo::probe
