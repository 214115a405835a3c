/*
 * Drives the organic window's state without a real window or a real clock and prints what it
 * computes. ScriptedShell stands in for the host and answers from the options, ManualTicker only
 * notes whether frames are wanted, and time passes solely through the tick calls made here. The
 * "frame" command plays a short history of voice states and prints the layout at its end; "smooth"
 * feeds equal ticks and prints the smoothed level, wobble and phase.
 */
#include "app/tools/probe/probe_command.h"
#include "app/tools/window_probe/window_probe_values.h"
#include "app/window/organic_window_state.h"
#include "app/window/round_button_layout.h"
#include "app/window/window_bridge.h"

namespace zivo::probe {
namespace {

using window::OrganicWindowState;
using window::ZivoVoiceState;

// The host's window as the options describe it: answers at once (or never).
class ScriptedShell final : public window::WindowShell {
public:
    // Both must be filled before the state is used, as answers are given from them on the spot.
    // Unset, `info` still produces an answer, an empty one, whereas `canvasAnswer` produces none.
    std::optional<engine::EncodableValue> info;
    std::optional<engine::EncodableValue> canvasAnswer;

    void setShape(std::vector<double>) override {}
    void flushShape() override {}
    void setButtonRects(std::vector<QRectF>) override {}
    void setCanvasSize(QSizeF, std::function<void(QPointF)> onOffset) override {
        // The callback runs inside this call, before setCanvasSize returns. Without an answer it
        // is not called at all, which plays a host that stays silent.
        if (canvasAnswer) onOffset(window::canvasOffsetFromAnswer(*canvasAnswer));
    }
    void windowInfo(std::function<void(std::optional<window::WindowInfo>)> onInfo) override {
        onInfo(info ? std::optional(window::windowInfoFromAnswer(*info)) : std::nullopt);
    }
    void startDrag() override {}
    void closing() override {}
    void hideWindow() override {}
};

// Ticks whenever asked: the probe moves the clock itself.
class ManualTicker final : public window::FrameTicker {
public:
    // Starts no timer: a state that asks for frames gets none until the probe calls tick.
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    bool running() const override { return running_; }

private:
    bool running_ = false;
};

// `elapsed` is the total time so far, and tick receives that total, not the length of the step. It
// carries over from one run to the next, so successive runs form one continuous timeline.
struct Clock {
    OrganicWindowState& state;
    double elapsed = 0;
    // Frames of the given length until `seconds` have passed.
    void run(double seconds, double frame = 1.0 / 60) {
        // The last frame is cut to what is left: 0.04 s makes two frames of 1/60 s and one of
        // about 0.0067 s. The small limit keeps a rounding remainder from adding a frame, and 0
        // seconds ticks nothing.
        for (double left = seconds; left > 1e-12; left -= frame) {
            elapsed += std::min(frame, left);
            state.tick(elapsed);
        }
    }
};

// An absent option gives the fallback, while a present one gives whatever parseNumber makes of it,
// so an empty result means unreadable text.
std::optional<double> numberOption(const ProbeArgs& args, const char* name, double fallback) {
    const auto text = args.option(QString::fromLatin1(name));
    return text ? parseNumber(*text) : std::optional(fallback);
}

int runFrame(const ProbeArgs& args) {
    const auto canvasText = args.option(QStringLiteral("--canvas"));
    const auto canvas = canvasText ? parseSize(*canvasText) : std::nullopt;
    if (!canvas || !args.positional.isEmpty())
        return fail(QStringLiteral("usage: window-probe frame --canvas W,H ..."));
    ScriptedShell shell;
    // Both options are read the same way into the shell's fields; one that is not given leaves its
    // field unset.
    for (const auto& [name, target] :
         {std::pair{"--info", &shell.info}, std::pair{"--canvas-answer", &shell.canvasAnswer}}) {
        if (const auto text = args.option(QString::fromLatin1(name))) {
            const Json json = Json::parse(text->toStdString(), nullptr, false);
            if (json.is_discarded()) return fail(QStringLiteral("%1 is not JSON").arg(QLatin1String(name)));
            *target = encodableFromJson(json);
        }
    }
    const auto stateText = args.option(QStringLiteral("--state"));
    // No --state means idle, while a text that names no state gives empty and is refused below.
    const auto voice = stateText ? parseVoiceState(*stateText) : std::optional(ZivoVoiceState::idle);
    if (!voice) return fail(QStringLiteral("--state is not a voice state"));
    const auto level = numberOption(args, "--level", 0);
    const auto scale = numberOption(args, "--scale", 1);
    const auto after = numberOption(args, "--after", 0);
    // Empty both when --open is absent and when it is unreadable. The check below asks for the
    // option again to tell the two apart.
    const auto open = args.option(QStringLiteral("--open")) ? numberOption(args, "--open", 0) : std::nullopt;
    // -1 stands for "did not happen", so 0 still counts as an event, one that has just begun.
    const auto sinceDone = numberOption(args, "--since-done", -1);
    const auto sinceFailed = numberOption(args, "--since-failed", -1);
    // --after is in milliseconds, so its limit is 600 s, or 36000 frames at 60 a second.
    if (!level || !scale || !after || *after < 0 || *after > 600000 || !sinceDone || !sinceFailed ||
        (args.option(QStringLiteral("--open")) && !open))
        return fail(QStringLiteral("a number option is not a number"));

    ManualTicker ticker;
    OrganicWindowState state(shell, ticker, {});
    Clock clock{state};
    state.setAppearance(false, args.flag(QStringLiteral("--reduced-motion")));
    state.adoptStoredScale(*scale);
    state.mount();
    state.setCanvasSize(*canvas);
    state.start();
    if (open) state.jumpOpenTo(*open);
    const auto setVoice = [&](ZivoVoiceState s) {
        state.setVoice({s, *level, args.flag(QStringLiteral("--standby"))});
    };
    // Done is played before failed. With --since-done 1 and --since-failed 0.5, done starts at 0
    // s, failed replaces it at 1 s, and the clock stands at 1.5 s before --after is added.
    if (*sinceDone >= 0) {
        setVoice(ZivoVoiceState::done);
        clock.run(*sinceDone);
    }
    if (*sinceFailed >= 0) {
        setVoice(ZivoVoiceState::failed);
        clock.run(*sinceFailed);
    }
    // --state counts only when neither event was played; otherwise the last event's state stays in
    // force.
    if (*sinceDone < 0 && *sinceFailed < 0) setVoice(*voice);
    // Milliseconds to seconds: --after 250 runs 0.25 s, which is 15 frames.
    clock.run(*after / 1000);
    // A frame at the moment reached, even when nothing ticked.
    state.tick(clock.elapsed);

    // Read only after the last tick, so the frame, the zones and the values below belong to the
    // same moment.
    const window::OrganicFrame& frame = state.frame();
    const window::OrganicZones& zones = frame.zones;
    Json unfold = Json::array();
    for (const window::Lobe& lobe : state.unfoldedLobes()) unfold.push_back(lobeJson(lobe));
    Json buttons = Json::array();
    for (const auto& button : window::roundButtonLayout(zones.buttonAnchor, state.scale(), false))
        buttons.push_back({{"label", button.label.toStdString()}, {"rect", rectJson(button.rect)}});
    printJson({{"workspace", {state.workspaceSize().width(), state.workspaceSize().height()}},
               {"nudge", pointJson(state.nudge())},
               {"unfold", unfold},
               {"orbRect", rectJson(zones.orbRect)},
               {"orbOpacity", zones.orbOpacity},
               {"buttonAnchor", pointJson(zones.buttonAnchor)},
               {"buttonsOpacity", zones.buttonsOpacity},
               {"workspaceRect", rectJson(zones.workspaceRect)},
               {"workspaceOpacity", zones.workspaceOpacity},
               {"doneFlash", frame.doneFlash},
               {"failPulse", frame.failPulse},
               {"flashGlow", frame.flashGlow},
               {"edgeStrength", frame.edgeStrength},
               {"points", frame.geometry.points.size()},
               {"buttons", buttons}});
    return 0;
}

// Works on a window of the default size that is opened fully at once, so only the voice, its level
// and the ticks vary.
int runSmooth(const ProbeArgs& args) {
    const auto stateText = args.option(QStringLiteral("--state"));
    const auto voice = stateText ? parseVoiceState(*stateText) : std::nullopt;
    const auto level = numberOption(args, "--level", 0);
    // The fallback of -1 fails the check below, which makes --ticks and --tick-ms required;
    // --level may be left out and is then 0.
    const auto ticks = numberOption(args, "--ticks", -1);
    const auto tickMs = numberOption(args, "--tick-ms", -1);
    if (!voice || !level || !ticks || *ticks < 0 || *ticks > 1e6 || !tickMs || *tickMs < 0 || *tickMs > 60000)
        return fail(QStringLiteral(
            "usage: window-probe smooth --state STATE --level L --ticks N --tick-ms MS [--reduced-motion]"));
    ScriptedShell shell;
    ManualTicker ticker;
    OrganicWindowState state(shell, ticker, {});
    state.setAppearance(false, args.flag(QStringLiteral("--reduced-motion")));
    state.mount();
    state.setCanvasSize({OrganicWindowState::kDefaultWidth, OrganicWindowState::kDefaultHeight});
    state.jumpOpenTo(1);
    state.setVoice({*voice, *level, false});
    double elapsed = 0;
    // A fractional count is cut down: 2.9 gives two ticks. The limit of 1e6 above keeps the
    // conversion within int.
    for (int i = 0; i < int(*ticks); ++i) {
        // tick gets the running total: with 16 ms a tick, the calls receive 0.016, 0.032 and
        // 0.048.
        elapsed += *tickMs / 1000;
        state.tick(elapsed);
    }
    printJson({{"level", state.smoothedLevel()}, {"wobble", state.wobble()}, {"phase", state.phase()}});
    return 0;
}

// The first list names options that take a value, the second flags that stand alone. A name read
// with args.option belongs in the first, one read with args.flag in the second.
const bool frameRegistered = registerProbeCommand("frame", &runFrame,
                                                  {"--canvas", "--info", "--canvas-answer", "--open", "--state",
                                                   "--level", "--since-done", "--since-failed", "--scale", "--after"},
                                                  {"--standby", "--reduced-motion"});
const bool smoothRegistered =
    registerProbeCommand("smooth", &runSmooth, {"--state", "--level", "--ticks", "--tick-ms"}, {"--reduced-motion"});

}  // namespace
}  // namespace zivo::probe
