/*
 * Turns window events, voice state and elapsed time into the frame that gets painted and the shape
 * and button areas handed to the shell. Setters and animations change shared state, computeFrame()
 * derives the whole frame from it, and onFrame_ announces the result. The clock t_ advances only
 * in tick(), and the ticker runs only while needsTick() finds something moving. mount() has to
 * come before start(), open() or close(), which otherwise return at once.
 */
#include "app/window/organic_window_state.h"

#include "app/window/outline/inset_outline.h"
#include "app/window/outline/workspace_lobes.h"
#include "app/window/round_button_layout.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace zivo::window {

namespace {

double interval(double x, double a, double b) {
    return std::clamp((x - a) / (b - a), 0.0, 1.0);
}
double smoothstep(double x) {
    return x * x * (3 - 2 * x);
}

// The unfold windows of the body, the orb's lobe and the buttons' lobe.
constexpr double kUnfold[3][2] = {{0, 0.55}, {0.25, 0.8}, {0.45, 1.0}};

// Grows every lobe out of the first one's centre, each in its own time window, so the body leads.
// At open = 0.4 the eased shares are about 0.82 for the body, 0.18 for the orb and 0 for the
// buttons. Lobes past the third share the last window.
std::vector<Lobe> unfold(const std::vector<Lobe>& lobes, double open) {
    if (open >= 1 || lobes.empty()) return lobes;
    std::vector<Lobe> out;
    out.reserve(lobes.size());
    const QPointF origin = lobes[0].centre;
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        const auto& window = kUnfold[std::min<std::size_t>(i, 2)];
        const double s = smoothstep(interval(open, window[0], window[1]));
        out.push_back(lerp(Lobe{origin, 0, 0, lobes[i].n}, lobes[i], s));
    }
    return out;
}

}  // namespace

OrganicWindowState::OrganicWindowState(WindowShell& shell, FrameTicker& ticker, std::function<void()> onFrame)
    : shell_(shell), ticker_(ticker), onFrame_(std::move(onFrame)) {}

OrganicWindowState::~OrganicWindowState() {
    dispose();
}

void OrganicWindowState::mount() {
    mounted_ = true;
}

void OrganicWindowState::dispose() {
    if (!mounted_) return;
    mounted_ = false;
    *alive_ = false;
    // Clearing the flag first makes shell answers that arrive later return before they touch this
    // object.
    ticker_.stop();
}

double OrganicWindowState::durationSeconds(double milliseconds, bool reducedMotion) {
    if (!reducedMotion) return milliseconds / 1000;
    // Reduced motion keeps a twelfth of the time, in whole microseconds and at least one, so the
    // duration never becomes zero: 900 ms turns into 0.075 s.
    const double micros = std::max(std::floor(milliseconds * 1000 / 12), 1.0);
    return micros / 1e6;
}

QSizeF OrganicWindowState::workspaceSizeFor(const std::optional<WindowInfo>& info) {
    // Written as !(x > 0) so that NaN also falls back to the default size.
    if (!info || !(info->visibleWidth > 0) || !(info->visibleHeight > 0)) return {kDefaultWidth, kDefaultHeight};
    // The smallest comfortable workspace, unless the screen is smaller still:
    // then it fits the screen, and what the rooms hold scrolls.
    const auto fit = [](double preferred, double comfortable, double visible) {
        // The screen limit is applied last and wins over the comfortable size: a visible width of
        // 600 gives 552, not 560. The floor of 1 keeps the size positive on tiny screens.
        return std::min(std::max(std::min(preferred, visible - 48), comfortable), std::max(visible - 48, 1.0));
    };
    return {fit(kDefaultWidth, 560, info->visibleWidth),
            fit(kDefaultHeight, kComfortableWorkspaceHeight, info->visibleHeight)};
}

void OrganicWindowState::start() {
    if (!mounted_) return;
    // Each start gets a new number, so answers to an earlier one are dropped when they arrive
    // late. Unfolding doesn't wait for the answers.
    ++sizing_;
    refresh();
    const int sizing = sizing_;
    const std::weak_ptr<bool> alive = alive_;
    shell_.windowInfo([this, sizing, alive](std::optional<WindowInfo> info) {
        if (alive.expired() || !*alive.lock() || sizing != sizing_) return;
        workspace_ = workspaceSizeFor(info);
        shell_.setCanvasSize(workspace_, [this, sizing, alive](QPointF offset) {
            if (alive.expired() || !*alive.lock() || sizing != sizing_) return;
            applyNudge(offset);
            ensureTicking();
        });
    });
    open();
}

void OrganicWindowState::setCanvasSize(QSizeF size) {
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size == canvas_) return;
    canvas_ = size;
    computeFrame();
    refresh();
}

void OrganicWindowState::setAppearance(bool dark, bool reducedMotion) {
    reducedMotion_ = reducedMotion;
    const ui::FrameColours* colours = &ui::ZivoTheme::forDark(dark).frame;
    // Colour sets are compared by address, and only the pointer is kept, so the theme has to
    // outlive the frame. The motion setting is already stored by now and counts even if the
    // colours stay.
    if (colours == frame_.colours) return;
    frame_.colours = colours;
    if (onFrame_) onFrame_();
}

void OrganicWindowState::adoptStoredScale(std::optional<double> stored) {
    if (!stored || !std::isfinite(*stored)) return;
    const double k = std::clamp(*stored, 0.8, 1.6);
    if (std::abs(k - scale_) < 1e-6) return;
    scale_ = k;
    refresh();
}

void OrganicWindowState::setVoice(const OrganicVoice& voice) {
    // Only a change of state stamps the time, so repeated updates within the same state don't
    // restart the flash or pulse.
    if (voice.state != voice_.state) {
        if (voice.state == ZivoVoiceState::done) lastDone_ = t_;
        if (voice.state == ZivoVoiceState::failed) lastFailed_ = t_;
    }
    voice_ = voice;
    ensureTicking();
}

void OrganicWindowState::open() {
    if (!mounted_) return;
    shownOnce_ = true;
    // A closed window unfolds from 0, while one caught closing goes on from the value it has
    // reached.
    if (closed_) open_.jumpTo(0);
    if (closing_) open_.jumpTo(open_.value());
    closed_ = closing_ = false;
    open_.animateTo(durationSeconds(900, reducedMotion_), easeOutCubic, 1, t_,
                    [] { qInfo().noquote() << "Zivo: the window has unfolded"; });
    ensureTicking();
}

void OrganicWindowState::windowShown() {
    if (!shownOnce_ || closed_ || closing_) open();
}

void OrganicWindowState::close() {
    if (!mounted_ || closed_ || closing_) return;
    closing_ = true;
    shell_.closing();
    // The window is hidden only once the fold has finished. Until then closing_ blocks a second
    // close() and lets open() turn the motion round.
    open_.animateTo(durationSeconds(500, reducedMotion_), easeInCubic, 0, t_, [this] {
        closing_ = false;
        closed_ = true;
        shell_.flushShape();
        shell_.hideWindow();
    });
    ensureTicking();
}

void OrganicWindowState::jumpOpenTo(double value) {
    open_.jumpTo(value);
    closed_ = value <= 0;
    closing_ = false;
    shownOnce_ = true;
    refresh();
}

void OrganicWindowState::applyNudge(QPointF offset) {
    if (offset.isNull()) return;
    // The lobes start displaced by the opposite of the offset and glide back: an offset of 10
    // starts the nudge at -10, added to whatever remains of an earlier glide.
    nudgeX_.jumpTo(nudgeX_.value() - offset.x());
    nudgeY_.jumpTo(nudgeY_.value() - offset.y());
    const double glide = durationSeconds(450, reducedMotion_);
    nudgeX_.animateTo(glide, easeOutCubic, 0, t_);
    nudgeY_.animateTo(glide, easeOutCubic, 0, t_);
    refresh();
}

ZivoVoiceState OrganicWindowState::motionState() const {
    if (voice_.state == ZivoVoiceState::listening && voice_.wakeStandby) return ZivoVoiceState::idle;
    return voice_.state;
}

bool OrganicWindowState::needsTick() const {
    if (open_.active() || nudgeX_.active() || nudgeY_.active()) return true;
    // Tracks are checked before this, so a nudge still finishes, but voice activity can't keep a
    // closed window ticking.
    if (closed_) return false;
    const ZivoVoiceState motion = motionState();
    if (!reducedMotion_ && (motion == ZivoVoiceState::listening || motion == ZivoVoiceState::processing ||
                            motion == ZivoVoiceState::speaking))
        return true;
    if (wobble_ > 1e-4 || level_ > 0.001) return true;
    const double sinceDone = t_ - lastDone_, sinceFailed = t_ - lastFailed_;
    return (sinceDone >= 0 && sinceDone < 0.8) || (sinceFailed >= 0 && sinceFailed < 1);
}

void OrganicWindowState::ensureTicking() {
    if (!mounted_ || ticker_.running() || !needsTick()) return;
    // tick() works with differences of elapsed time, so the reference returns to zero with each
    // start of the ticker.
    lastElapsed_ = 0;
    ticker_.start();
}

void OrganicWindowState::refresh() {
    computeFrame();
    if (onFrame_) onFrame_();
    ensureTicking();
    // With no ticker running, no later tick would flush the shape, so it is done here.
    if (!ticker_.running()) shell_.flushShape();
}

void OrganicWindowState::tick(double elapsedSeconds) {
    const double dt = std::max(elapsedSeconds - lastElapsed_, 0.0);
    lastElapsed_ = elapsedSeconds;
    // After a stall the clock takes the full time, keeping animations on schedule, while smoothing
    // and phase take at most 0.05 s, so they don't leap.
    const double step = std::min(dt, 0.05);
    t_ += dt;

    // Completion callbacks wait until the final frame is out, so closing shows its last step
    // before hiding. They run before needsTick() because they may change what it sees.
    std::vector<std::function<void()>> arrived;
    for (AnimTrack* track : {&open_, &nudgeX_, &nudgeY_}) {
        if (auto done = track->update(t_)) arrived.push_back(std::move(done));
    }

    const ZivoVoiceState motion = motionState();
    const double levelTarget = motion == ZivoVoiceState::listening ? std::clamp(voice_.micLevel, 0.0, 1.0) : 0.0;
    // Exponential approach, independent of the frame rate: a 0.05 s step covers about 43 percent
    // of the remaining gap.
    level_ += (levelTarget - level_) * (1 - std::exp(-step / 0.09));
    if (level_ < 1e-4 && levelTarget == 0) level_ = 0;

    double wobbleTarget = 0;
    if (!reducedMotion_ && !closed_) {
        if (motion == ZivoVoiceState::listening) wobbleTarget = 0.04 * level_ + 0.01;
        if (motion == ZivoVoiceState::speaking) wobbleTarget = 0.012;
    }
    wobble_ += (wobbleTarget - wobble_) * (1 - std::exp(-step / 0.35));
    // The decay alone would never reach zero; snapping lets the ticker stop and the outline stay
    // cached.
    if (wobble_ < 1e-4 && wobbleTarget == 0) wobble_ = 0;
    phase_ += step * (2.4 * level_ + 0.9);

    computeFrame();
    if (onFrame_) onFrame_();
    for (const auto& done : arrived) done();
    if (!needsTick()) {
        ticker_.stop();
        shell_.flushShape();
    }
}

// Fully open lobes in canvas coordinates, with the workspace centred and the nudge added. The
// unfold is left out, so zones derived from them don't shrink with it.
std::vector<Lobe> OrganicWindowState::baseLobes() const {
    const auto lobes = workspaceLobes(workspace_);
    const QPointF centre(canvas_.width() / 2, canvas_.height() / 2);
    const QPointF workspaceCentre(workspace_.width() / 2, workspace_.height() / 2);
    return translateLobes({lobes.begin(), lobes.end()}, centre - workspaceCentre + nudge());
}

std::vector<Lobe> OrganicWindowState::unfoldedLobes() const {
    std::vector<Lobe> lobes = unfold(baseLobes(), open_.value());
    const double e = !reducedMotion_ && motionState() == ZivoVoiceState::listening ? 0.014 * level_ : 0.0;
    if (e > 0) {
        const QPointF origin = lobes[0].centre;
        for (Lobe& lobe : lobes) {
            // Centres spread by the same factor as the radii, so the blob swells as a whole, by at
            // most 1.4 percent.
            lobe.centre = origin + (lobe.centre - origin) * (1 + e);
            lobe.rx *= 1 + e;
            lobe.ry *= 1 + e;
        }
    }
    return lobes;
}

void OrganicWindowState::computeFrame() {
    if (!(canvas_.width() > 0) || !(canvas_.height() > 0)) return;
    const double open = open_.value();
    const std::vector<Lobe> base = baseLobes();
    const std::vector<Lobe> lobes = unfoldedLobes();

    const double w = wobble_;
    // Phase counts only while there is wobble; otherwise its steady advance would rebuild an
    // unchanged outline on every tick.
    const double phi = w > 0 ? phase_ : 0;
    if (!lastLobes_ || *lastLobes_ != lobes || w != lastWobble_ || phi != lastPhase_) {
        frame_.geometry = builder_.build(lobes, {.phase = phi, .wobble = w});
        lastLobes_ = lobes;
        lastWobble_ = w;
        lastPhase_ = phi;
        if (frame_.geometry.isEmpty()) {
            frame_.edgePath = {};
            frame_.edgeStrength = 0;
        } else {
            const double s = std::min(frame_.geometry.bounds.width(), frame_.geometry.bounds.height());
            // The inset is 3.5 percent of the shorter side and reaches its limit of 7 at 200. The
            // edge line fades in with size: a side of 100 gives strength 0.5.
            frame_.edgePath = insetOutlinePath(frame_.geometry.points, std::clamp(0.035 * s, 0.0, 7.0));
            frame_.edgeStrength = interval(s, 60, 140);
        }
        // An outline with fewer points isn't sent, which leaves the shell with the last shape it
        // was given.
        if (frame_.geometry.points.size() >= 64) shell_.setShape(frame_.geometry.toPoints());
    }
    frame_.reveal = open;

    Lobe core = base[0];
    core.rx *= 0.93;
    core.ry *= 0.93;
    if (!lastCore_ || *lastCore_ != core) {
        frame_.corePath = builder_.build(std::vector<Lobe>{core}, {.outlinePoints = 120}).path;
        lastCore_ = core;
    }

    const double sinceDone = t_ - lastDone_;
    // Fades quadratically over the same 0.8 s that needsTick() keeps ticking for: 0.4 s after
    // done, the flash is 0.25.
    frame_.doneFlash = sinceDone >= 0 && sinceDone < 0.8 ? std::pow(1 - sinceDone / 0.8, 2) : 0;
    frame_.flashGlow = 0.6 * frame_.doneFlash;
    const double sinceFailed = t_ - lastFailed_;
    frame_.failPulse = sinceFailed >= 0 && sinceFailed < 1
                           ? std::pow(1 - sinceFailed, 1.6) * (0.6 + 0.4 * std::abs(std::cos(18 * sinceFailed)))
                           : 0;
    frame_.motionState = motionState();
    frame_.smoothedLevel = level_;
    frame_.clock = t_;

    const Lobe& orb = base[1];
    // The factor 1.45 is the one orbRadius() divides out again. With min(rx, ry) = 60 the full
    // square is 82.65 wide, reached at open = 0.6.
    const double side = 0.95 * std::min(orb.rx, orb.ry) * 1.45 * interval(open, 0.05, 0.6);
    frame_.zones.orbRect = QRectF(orb.centre.x() - side / 2, orb.centre.y() - side / 2, side, side);
    frame_.zones.orbOpacity = interval(open, 0.3, 0.8);
    frame_.zones.buttonAnchor = base[2].centre;
    frame_.zones.buttonsOpacity = interval(open, 0.55, 1);
    frame_.zones.workspaceRect = lobeZone(base[0]);
    frame_.zones.workspaceOpacity = interval(open, 0.55, 1);
    sendButtonRects();
}

void OrganicWindowState::sendButtonRects() {
    std::vector<QRectF> rects;
    for (const RoundButtonPlace& place : roundButtonLayout(frame_.zones.buttonAnchor, scale_, false))
        rects.push_back(place.rect);
    // This runs with every computed frame, so the shell hears only of changed rectangles. The copy
    // is stored before the list is moved away.
    if (rects == sentButtonRects_) return;
    sentButtonRects_ = rects;
    shell_.setButtonRects(std::move(rects));
}

}  // namespace zivo::window
