/*
 * Runs a handler on its receiver's thread: at once if the caller is already there, otherwise
 * through a queued call that carries copies of the handler and both values, so it does not depend
 * on the caller's stack.
 */
#include "host/front/zivo_front.h"

#include "host/front/app_directory.h"

#include <QThread>

namespace zivo::host {

ZivoFront::ZivoFront(QObject& receiver, Handler handler) : receiver_(&receiver), handler_(std::move(handler)) {}

void ZivoFront::yieldTo(const std::optional<QString>& target, const std::optional<QString>& permission) const {
    if (!handler_) {
        return;
    }
    if (QThread::currentThread() == receiver_->thread()) {
        handler_(target, permission);
        return;
    }
    // Queued on the receiver, so it is dropped if the receiver goes first.
    QMetaObject::invokeMethod(
        receiver_, [handler = handler_, target, permission] { handler(target, permission); }, Qt::QueuedConnection);
}

void ZivoFront::yieldApp(const QString& appPath) const {
    // A path without an identifier still yields, with no target.
    yieldTo(app_directory::identifierAt(appPath), std::nullopt);
}

}  // namespace zivo::host
