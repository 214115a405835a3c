#pragma once

#include "host/panels/desktop_system.h"
#include "host/panels/panel_window.h"
#include "host/services/voice/hud/zivo_wave_view.h"
#include "host/services/voice/voice_parts.h"
#include "platform/appearance/appearance.h"
#include "platform/timers/clock.h"
#include "platform/timers/repeating_timer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

// The floating voice HUD: a small panel at the top right of the screen under
// the pointer, above other windows on every desktop, off the taskbar, never
// taking the focus and letting every click through. It shows while the app
// allows it and the voice service wants it (voice control), redrawing its
// waves 30 times a second; hidden, it costs nothing.
class ZivoVoiceHUD final : public QObject, public VoiceHudView {
    Q_OBJECT
public:
    static constexpr std::chrono::microseconds frameInterval{1000000 / 30};

    // `appearance` may be missing: motion is then never reduced.
    ZivoVoiceHUD(const panels::DesktopSystem& system, const platform::Clock& clock,
                 const platform::PlatformAppearance* appearance);
    ~ZivoVoiceHUD() override;

    void refresh(const VoiceHudState& state) override;
    void inputLevel(double level) override { view_->inputLevel = level; }
    void setOutputLevel(std::function<std::optional<double>()> source) override { outputLevel_ = std::move(source); }

    // To the top right of the pointer's screen; nothing without a screen.
    void reposition();
    // Shows the panel while both flags say so, hides it otherwise.
    void refreshVisibility();
    void caption(const std::optional<QString>& text);
    void transcript(const QString& text);

    panels::PanelWindow& panel() { return *panel_; }
    ZivoWaveView& view() { return *view_; }
    bool enabled = true;
    bool active = false;
    bool ticking() const { return timer_ != nullptr; }

private:
    void tick();

    panels::DesktopSystem system_;
    std::unique_ptr<panels::PanelWindow> panel_;
    ZivoWaveView* view_;
    std::unique_ptr<platform::RepeatingTimer> timer_;
    std::function<std::optional<double>()> outputLevel_;
};

}  // namespace zivo::host
