#pragma once

#include "app/desktop/native_bridge.h"
#include "engine/engine.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

namespace zivo::desktop {

// Builds a view for one desktop window.
using DesktopViewBuilder = std::function<QWidget*()>;

struct DesktopViewBuilders {
    DesktopViewBuilder strip;
    DesktopViewBuilder entrance;
    DesktopViewBuilder popup;
};

// Receives whether the host attached the desktop views.
using AppStart = std::function<QCoro::Task<void>(bool desktop)>;

// The desktop shell: opens the bridge to the host, asks for the desktop
// views, awaits `start`, then places each builder's view in its desktop
// window when the host made them. The main window's view is the app's either
// way. A failing start fails this, and nothing is placed.
QCoro::Task<void> runZivoApp(engine::Engine& engine, NativeBridge& bridge, AppStart start,
                             DesktopViewBuilders builders);

}  // namespace zivo::desktop
