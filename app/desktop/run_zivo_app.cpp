#include "app/desktop/run_zivo_app.h"

#include <QGuiApplication>

namespace zivo::desktop {

void followAppFocus(buddy_stage::ActiveBuddy& buddy) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, &buddy,
                     [&buddy](Qt::ApplicationState state) { buddy.setAppFocused(state == Qt::ApplicationActive); });
}

QCoro::Task<void> runZivoApp(engine::Engine& engine, NativeBridge& bridge, AppStart start, DesktopViewBuilders builders,
                             buddy_stage::ActiveBuddy& buddy) {
    co_await bridge.init();
    const std::optional<DesktopViewIds> ids = co_await bridge.attachDesktopViews();
    co_await start(ids.has_value());
    followAppFocus(buddy);
    if (!ids) co_return;
    (new DesktopViews(engine, *ids, std::move(builders)))->fill();
}

}  // namespace zivo::desktop
