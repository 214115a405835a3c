#include "app/home/running_backend_check.h"

namespace zivo::home {

QCoro::Task<void> RunningBackendCheck::ensure() {
    try {
        co_await backend_.request(QStringLiteral("/version"));
    } catch (...) {
        // The data load that follows shows the window offline.
    }
}

}  // namespace zivo::home
