#pragma once

#include "app/window/display_ticker.h"
#include "app/window/organic_window_state.h"
#include "app/window/paint_cache.h"
#include "app/window/window_bridge.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

namespace zivo::window {

class OrbView;
class RoundButton;

// What the home window hands the frame on each rebuild.
struct OrganicWindowConfig {
    OrganicVoice voice;
    bool muted = false;
    bool memoryOn = false;
    std::function<void()> onToggleMute;
    std::function<void()> onSettings;
    // Called before the window folds away.
    std::function<void()> onClose;
    std::function<void()> onTalk;
};

// The organic window: the blob's body, the content clipped to the outline
// (the workspace, the voice orb and three round buttons) and the blob's
// edge on top. Dragging any free part of the blob moves the window.
class OrganicWindowView final : public QWidget {
public:
    // `workspace` becomes the view's child, shown in the body lobe.
    OrganicWindowView(WindowBridge& bridge, QWidget* workspace, QWidget* parent = nullptr);
    ~OrganicWindowView() override;

    void setConfig(OrganicWindowConfig config);
    void setAppearance(bool dark, bool reducedMotion);
    OrganicWindowState& state() { return state_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class ContentLayer;
    class EdgeOverlay;

    void onFrame();
    void requestClose();

    WindowBridge& bridge_;
    DisplayTicker ticker_;
    OrganicWindowState state_;
    OrganicWindowConfig config_;
    ContentLayer* content_;
    EdgeOverlay* edge_;
    QPointer<QWidget> workspace_;
    OrbView* orb_;
    std::array<RoundButton*, 3> buttons_{};
    int shownListener_ = 0, closeListener_ = 0;
    bool started_ = false;
    std::vector<QPointF> maskedPoints_;
    PaintCache body_;
};

}  // namespace zivo::window
