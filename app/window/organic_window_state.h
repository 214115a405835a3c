#pragma once

#include "app/window/anim_track.h"
#include "app/window/organic_frame.h"
#include "app/window/outline/blob_builder.h"
#include "app/window/outline/lobe.h"
#include "app/window/voice_state.h"
#include "app/window/window_shell.h"

#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::window {

// The display-rate callback that drives the window's animation. The view runs
// one on the screen's frames; tests run it by hand.
class FrameTicker {
public:
    virtual ~FrameTicker() = default;
    // Restarts the ticker's elapsed time at zero.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
};

// What the home window tells the frame about the voice loop.
struct OrganicVoice {
    ZivoVoiceState state = ZivoVoiceState::idle;
    double micLevel = 0;
    // Hands-free listening that only waits for the wake phrase looks idle.
    bool wakeStandby = false;
};

// The window frame's controller: sizes the canvas to the screen, unfolds the
// blob when the window is shown and folds it before it hides, swells and
// wobbles the outline with the voice, sends the outline to the host and
// publishes one `OrganicFrame` per tick. Its frame is a function of its
// tracks, sizes, state and clock only: the clock moves with `tick`.
class OrganicWindowState {
public:
    static constexpr double kDefaultWidth = 1100;
    static constexpr double kDefaultHeight = 760;

    OrganicWindowState(WindowShell& shell, FrameTicker& ticker, std::function<void()> onFrame);
    ~OrganicWindowState();
    OrganicWindowState(const OrganicWindowState&) = delete;
    OrganicWindowState& operator=(const OrganicWindowState&) = delete;

    // The view is on screen; `dispose` ends it.
    void mount();
    void dispose();
    // After the first frame was drawn: size the workspace to the screen, then open.
    void start();

    void setCanvasSize(QSizeF size);
    void setAppearance(bool dark, bool reducedMotion);
    // The stored `organic_scale`, clamped to 0.8..1.6; none keeps the scale.
    void adoptStoredScale(std::optional<double> stored);
    void setVoice(const OrganicVoice& voice);

    void open();
    void close();
    // The host presented the window again.
    void windowShown();

    // One display frame; `elapsed` is the ticker's time since it started, in seconds.
    void tick(double elapsedSeconds);

    const OrganicFrame& frame() const { return frame_; }
    const OrganicVoice& voice() const { return voice_; }
    QSizeF workspaceSize() const { return workspace_; }
    QPointF nudge() const { return {nudgeX_.value(), nudgeY_.value()}; }
    double scale() const { return scale_; }
    double openValue() const { return open_.value(); }
    // For tools that show a frame at a given openness.
    void jumpOpenTo(double value);
    bool closed() const { return closed_; }
    bool closing() const { return closing_; }
    double smoothedLevel() const { return level_; }
    double wobble() const { return wobble_; }
    double phase() const { return phase_; }
    // The lobes of this frame before the outline was traced.
    std::vector<Lobe> unfoldedLobes() const;

    // With reduced motion every duration is a twelfth, in whole microseconds.
    static double durationSeconds(double milliseconds, bool reducedMotion);
    static QSizeF workspaceSizeFor(const std::optional<WindowInfo>& info);

private:
    ZivoVoiceState motionState() const;
    bool needsTick() const;
    void ensureTicking();
    void refresh();
    void computeFrame();
    // Only when they moved: the outline changes every frame, they seldom.
    void sendButtonRects();
    void applyNudge(QPointF offset);
    std::vector<Lobe> baseLobes() const;

    WindowShell& shell_;
    FrameTicker& ticker_;
    std::function<void()> onFrame_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    AnimTrack open_{0}, nudgeX_{0}, nudgeY_{0};
    QSizeF canvas_{0, 0};
    QSizeF workspace_{kDefaultWidth, kDefaultHeight};
    double t_ = 0;
    double lastElapsed_ = 0;
    double level_ = 0, wobble_ = 0, phase_ = 0;
    double lastDone_ = -10, lastFailed_ = -10;
    bool mounted_ = false, closed_ = true, closing_ = false, shownOnce_ = false;
    int sizing_ = 0;
    double scale_ = 1.0;
    bool reducedMotion_ = false;
    OrganicVoice voice_;

    BlobBuilder builder_;
    std::optional<std::vector<Lobe>> lastLobes_;
    double lastWobble_ = 0, lastPhase_ = 0;
    std::optional<Lobe> lastCore_;
    std::vector<QRectF> sentButtonRects_;
    OrganicFrame frame_;
};

}  // namespace zivo::window
