#pragma once

#include "app/buddy_stage/active_buddy.h"
#include "app/desktop/desktop_views.h"
#include "app/desktop/native_bridge.h"
#include "engine/engine.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace zivo::desktop {

// Receives whether the host attached the desktop views.
using AppStart = std::function<QCoro::Task<void>(bool desktop)>;
// Loads the buddy's images before anything draws him.
using ImagesLoad = std::function<QCoro::Task<void>()>;

// The boy's images (`MascotImages::load`), awaited.
QCoro::Task<void> loadBuddyImages();

// The desktop shell: opens the bridge to the host, asks for the desktop
// views, loads the buddy's images (a failure, thrown at once or later, is
// only logged), awaits `start`, then keeps `buddy`'s focus with the
// application's state and places each builder's view in its desktop window,
// now or when the engine adds the window later. The main window's view is the
// app's either way. A failing start fails this, and nothing is placed.
QCoro::Task<void> runZivoApp(engine::Engine& engine, NativeBridge& bridge, AppStart start, DesktopViewBuilders builders,
                             ImagesLoad loadImages = loadBuddyImages,
                             buddy_stage::ActiveBuddy& buddy = buddy_stage::ActiveBuddy::instance());

// The buddy has the app's focus only while the application is active.
void followAppFocus(buddy_stage::ActiveBuddy& buddy);

}  // namespace zivo::desktop
