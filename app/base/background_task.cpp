/*
 * Runs a coroutine detached from its caller: runInBackground hands it to logFailure, which awaits
 * it and turns an exception into a warning.
 */
#include "app/base/background_task.h"

#include <QDebug>

#include <exception>

namespace zivo {
namespace {

// Both parameters are values, so the coroutine's frame owns them; a reference to the label could
// dangle once the caller has moved on.
QCoro::Task<void> logFailure(QCoro::Task<void> task, QString label) {
    try {
        co_await task;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Zivo: %1 failed: %2").arg(label, QString::fromUtf8(error.what()));
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Zivo: %1 failed: unknown error").arg(label);
    }
}

}  // namespace

void runInBackground(QCoro::Task<void> task, const QString& label) {
    logFailure(std::move(task), label);
}

}  // namespace zivo
