#pragma once

#include "engine/engine.h"
#include "host/panels/desktop_system.h"
#include "host/panels/painted_shape.h"
#include "host/panels/rules/screen_rect.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace zivo::host::panels {

// A borderless desktop panel that floats above other windows on every
// desktop, never takes the keyboard focus by itself (a click can lend it the
// keyboard until it goes) and starts letting the mouse through. Its content is one more view of the engine. Without a
// compositing manager it shows only what it paints.
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    PanelWindow(const DesktopSystem& system, const QString& title, QSize size, bool tracksMouse);

    // Adds the content to the engine; nothing when the engine refuses it.
    std::optional<engine::ViewId> attachTo(engine::Engine& engine);
    QWidget* content() const { return content_; }

    ScreenRect frame() const;
    void setFrame(const ScreenRect& frame);
    bool onScreen() const { return isVisible(); }
    void orderFront();
    // Gone from the screen, and refusing the keyboard again.
    void orderOut();
    // Takes the keyboard focus now (the user clicked it), which it refuses
    // by itself, until it is ordered out.
    void takeKeyboard();
    bool takesKeyboard() const;
    // Above other windows (the default), or at the normal level.
    void setFloating(bool floating);
    bool floating() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    bool ignoresMouseEvents() const { return ignoresMouse_; }
    // Written to the window system only when it changes.
    bool setIgnoresMouseEvents(bool ignore);
    // Where the panel takes the mouse, in its own coordinates, whether it
    // lets the rest through or not: the server hands it a press there that
    // comes with no motion before it, and passes one elsewhere on even
    // before the panel has heard the pointer leave. Empty: the whole panel
    // while it does not let the mouse through.
    void setClickArea(const std::vector<ScreenRect>& area);

private:
    void writeMouseArea();

    WindowSystem& windows_;
    QWidget* content_;
    bool ignoresMouse_ = true;
    std::vector<QRect> clickArea_;
    PaintedShape paintedShape_;
};

}  // namespace zivo::host::panels
