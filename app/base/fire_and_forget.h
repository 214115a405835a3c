#pragma once

#include "app/base/background_task.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <type_traits>
#include <utility>

namespace zivo {

namespace detail {
template <typename T>
QCoro::Task<void> dropResult(QCoro::Task<T> task) {
    co_await std::move(task);
}
}  // namespace detail

// Starts the work and returns at once; a failure is logged as
// "Zivo: <label> failed: <error>" and goes no further.
template <typename T>
void fireAndForget(QCoro::Task<T> task, const QString& label) {
    if constexpr (std::is_void_v<T>) {
        runInBackground(std::move(task), label);
    } else {
        runInBackground(detail::dropResult(std::move(task)), label);
    }
}

}  // namespace zivo
