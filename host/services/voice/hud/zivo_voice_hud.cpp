/*
 * Puts the wave view into a small panel and decides when it is shown, where it stands and when it
 * is redrawn. refresh() copies the service's state into the view and then lets refreshVisibility()
 * act on the two flags. While both are set, a repeating timer runs tick(), which fetches the reply
 * level and asks for a repaint; otherwise the timer is dropped and the panel ordered out. The
 * timer's existence thus doubles as the record of being shown.
 */
#include "host/services/voice/hud/zivo_voice_hud.h"

#include "host/services/voice/rules/hud_geometry.h"

#include <QVBoxLayout>

namespace zivo::host {

namespace {

namespace geometry = voice::hud_geometry;

QRectF rectOf(const ScreenRect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

// The view is a child of the panel's content, so Qt deletes it with the panel, and panel_ must be
// initialised before view_. The displays may be missing, but the window system is used
// unconditionally.
ZivoVoiceHUD::ZivoVoiceHUD(const panels::DesktopSystem& system, const platform::Clock& clock,
                           const platform::PlatformAppearance* appearance)
    : system_(system),
      panel_(std::make_unique<panels::PanelWindow>(
          system, QStringLiteral("Zivo voice"),
          QSize(static_cast<int>(geometry::panelWidth), static_cast<int>(geometry::panelHeight)), false)),
      view_(new ZivoWaveView(clock, appearance, panel_->content())) {
    auto* layout = new QVBoxLayout(panel_->content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    system_.windows->setSkipTaskbar(*panel_, true);
    if (system_.displays) {
        QObject::connect(system_.displays, &panels::DisplaySource::changed, this, &ZivoVoiceHUD::reposition);
    }
}

ZivoVoiceHUD::~ZivoVoiceHUD() {
    // Members are destroyed in reverse order, so outputLevel_ would go before the timer whose
    // tick() calls it. Dropping the timer first rules out such a tick.
    timer_.reset();
}

void ZivoVoiceHUD::refresh(const VoiceHudState& state) {
    enabled = state.enabled;
    active = state.active;
    ZivoWaveView& v = *view_;
    v.status = state.status;
    v.processing = state.processing;
    v.speaking = state.speaking;
    v.thinking = state.thinking;
    v.flashSuccess = state.flashSuccess;
    v.flashUntil = state.flashUntil;
    caption(state.caption);
    transcript(state.transcript);
    // The plain fields above are not compared with their old values, so a repaint is always
    // requested. Qt merges repeated requests into one paint.
    v.update();
    refreshVisibility();
}

void ZivoVoiceHUD::reposition() {
    if (!system_.displays || !system_.pointer) return;
    std::vector<geometry::Screen> screens;
    for (const panel_geometry::Display& display : system_.displays->displays()) {
        screens.push_back({rectOf(display.frame), rectOf(display.visible), 0});
    }
    const ScreenPoint pointer = system_.pointer->position();
    const std::optional<QRectF> frame = geometry::panelFrame(QPointF(pointer.x, pointer.y), screens);
    if (!frame) return;
    panel_->setFrame({frame->x(), frame->y(), frame->width(), frame->height()});
}

void ZivoVoiceHUD::refreshVisibility() {
    if (enabled && active) {
        // Already shown: a further refresh neither moves the panel to the pointer's present screen
        // nor restarts the frame interval.
        if (timer_) return;
        // Placed before it is ordered front, so it does not appear at its old position first.
        reposition();
        panel_->orderFront();
        timer_ = std::make_unique<platform::RepeatingTimer>(*system_.timers, frameInterval, [this] { tick(); });
        return;
    }
    timer_.reset();
    view_->inputLevel = 0;
    panel_->orderOut();
}

void ZivoVoiceHUD::tick() {
    // Without a source the level is cleared, which is not the same as a level of zero.
    view_->outputLevel = outputLevel_ ? outputLevel_() : std::nullopt;
    view_->update();
}

void ZivoVoiceHUD::caption(const std::optional<QString>& text) {
    if (text == view_->caption) return;
    view_->caption = text;
    view_->update();
}

void ZivoVoiceHUD::transcript(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed == view_->live) return;
    view_->live = trimmed;
    view_->update();
}

}  // namespace zivo::host
