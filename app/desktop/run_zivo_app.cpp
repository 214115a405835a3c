/*
 * Runs the start-up in sequence: host events and view ids first, then the images, then the app
 * itself, and last the desktop views if the host gave ids.
 */
#include "app/desktop/run_zivo_app.h"

#include "app/buddy/sprite/mascot_images.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QGuiApplication>

#include <exception>

namespace zivo::desktop {

void followAppFocus(buddy_stage::ActiveBuddy& buddy) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return;
    // The buddy is the connection's context, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(app, &QGuiApplication::applicationStateChanged, &buddy,
                     [&buddy](Qt::ApplicationState state) { buddy.setAppFocused(state == Qt::ApplicationActive); });
}

QCoro::Task<void> loadBuddyImages() {
    co_await buddy::MascotImages::load();
}

// The engine, bridge and buddy are held by reference across the awaits, so they must outlive the
// task.
QCoro::Task<void> runZivoApp(engine::Engine& engine, NativeBridge& bridge, AppStart start, DesktopViewBuilders builders,
                             ImagesLoad loadImages, buddy_stage::ActiveBuddy& buddy) {
    co_await bridge.init();
    const std::optional<DesktopViewIds> ids = co_await bridge.attachDesktopViews();
    // Without his images the boy is drawn from code until they come.
    try {
        co_await loadImages();
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("runZivoApp: the buddy's images did not load: ") +
                                  QString::fromUtf8(error.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("runZivoApp: the buddy's images did not load");
    }
    // Reached even when the images failed; false tells start that the host gave no desktop views.
    co_await start(ids.has_value());
    followAppFocus(buddy);
    if (!ids) co_return;
    (new DesktopViews(engine, *ids, std::move(builders)))->fill();
}

}  // namespace zivo::desktop
