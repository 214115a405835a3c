#include "host/front/zivo_front.h"

#include "host/front/app_directory.h"

#include <QCoreApplication>
#include <QThread>

namespace zivo::host {

namespace {

void callHandler(const ZivoFront::Handler& handler, const std::optional<QString>& target,
                 const std::optional<QString>& permission) {
    if (handler) {
        handler(target, permission);
    }
}

}  // namespace

ZivoFront::Handler& ZivoFront::handler() {
    // Read and written on the main thread only.
    static Handler installed;
    return installed;
}

void ZivoFront::setHandler(Handler newHandler) {
    handler() = std::move(newHandler);
}

void ZivoFront::yieldTo(const std::optional<QString>& target, const std::optional<QString>& permission) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        callHandler(handler(), target, permission);
        return;
    }
    QMetaObject::invokeMethod(
        app, [target, permission] { callHandler(handler(), target, permission); }, Qt::QueuedConnection);
}

void ZivoFront::yieldApp(const QString& appPath) {
    yieldTo(app_directory::identifierAt(appPath), std::nullopt);
}

}  // namespace zivo::host
