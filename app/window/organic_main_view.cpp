/*
 * Builds the main view's widgets: a frame around the organic window view, which is given an empty
 * workspace widget. showOrganicMainView loads the font and lays the frame into the engine's
 * implicit view. From then on each appearance change reaches followAppearance, which starts a fade
 * if one is due and then restyles the view and the frame.
 */
#include "app/window/organic_main_view.h"

#include "app/ui/fonts.h"
#include "app/ui/zivo_theme.h"
#include "app/window/organic_window_view.h"
#include "app/window/theme_fade.h"
#include "app/window/window_bridge.h"
#include "platform/appearance/portal_appearance.h"
#include "platform/timers/one_shot_timer.h"

#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace zivo::window {

namespace {

// The bridge, its timers and the desktop's appearance live as long as the
// view that uses them.
class MainWindowFrame final : public OrganicMainFrame {
public:
    explicit MainWindowFrame(engine::Engine& engine, QWidget* parent)
        : OrganicMainFrame(parent), bridge_(engine.appMessenger(), timers_) {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        workspace_ = new QWidget;
        view_ = new OrganicWindowView(bridge_, workspace_, this);
        layout->addWidget(view_);
        fade_ = new ThemeFade(*this, fadeTicker_);
        connect(&appearance_, &platform::PlatformAppearance::changed, this, [this] { followAppearance(); });
        // Needs view_, so it comes after the widgets are made. dark_ is still unset here, so the
        // first styling does not fade.
        followAppearance();
    }
    ~MainWindowFrame() override {
        // As a child widget the view would otherwise be deleted by the QWidget base, after bridge_
        // and the other members are gone.
        delete view_;
        bridge_.dispose();
    }

    OrganicWindowView& view() override { return *view_; }
    WindowBridge& bridge() override { return bridge_; }
    QWidget* workspaceHost() override { return workspace_; }

private:
    void followAppearance() {
        const platform::AppearanceSettings settings = appearance_.current();
        // A switch of light and dark while shown fades over 200 ms.
        if (dark_ && *dark_ != settings.dark && isVisible()) fade_->begin();
        // Updated after the comparison above; the fade also begins before the new colours are
        // applied below.
        dark_ = settings.dark;
        view_->setAppearance(settings.dark, settings.reducedMotion);
        setPalette(ui::ZivoTheme::forDark(settings.dark).glassPalette());
        setStyleSheet(ui::ZivoTheme::forDark(settings.dark).glassStyleSheet());
    }

    platform::PortalAppearance appearance_;
    // Declared before bridge_, which is constructed with it and so is destroyed first.
    platform::QtTimerSource timers_;
    WindowBridge bridge_;
    OrganicWindowView* view_ = nullptr;
    QWidget* workspace_ = nullptr;
    DisplayTicker fadeTicker_{[this](double elapsed) { fade_->step(elapsed); }};
    ThemeFade* fade_ = nullptr;
    std::optional<bool> dark_;
};

}  // namespace

OrganicMainFrame* showOrganicMainView(engine::Engine& engine) {
    QWidget* view = engine.implicitView();
    if (view == nullptr) return nullptr;
    ui::loadZivoRoundedFont();
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // The parent view owns the frame through Qt, so the caller must not delete the returned
    // pointer.
    auto* frame = new MainWindowFrame(engine, view);
    layout->addWidget(frame);
    return frame;
}

}  // namespace zivo::window
