#pragma once

#include "engine/engine.h"

#include <QWidget>

namespace zivo::window {

class OrganicWindowView;
class WindowBridge;

// The engine's main view: the organic window with its bridge on
// `zivo/window`, following the desktop's appearance, around a host for the
// workspace that the home window fills.
class OrganicMainFrame : public QWidget {
public:
    virtual OrganicWindowView& view() = 0;
    virtual WindowBridge& bridge() = 0;
    virtual QWidget* workspaceHost() = 0;

protected:
    using QWidget::QWidget;
};

// Fills the engine's main view with the organic window and the rounded
// font; none without a main view.
OrganicMainFrame* showOrganicMainView(engine::Engine& engine);

}  // namespace zivo::window
