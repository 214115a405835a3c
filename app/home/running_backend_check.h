#pragma once

#include "app/assistant/backend_client.h"
#include "app/home/home_startup_ports.h"

namespace zivo::home {

// The backend's supervision until the app installs and runs it itself: the
// program's start script starts the backend, so making sure of it is asking
// it for its version. It runs no backend of its own to end.
class RunningBackendCheck final : public BackendSupervisor {
public:
    explicit RunningBackendCheck(assistant::BackendClient& backend) : backend_(backend) {}

    QCoro::Task<void> ensure() override;
    void dispose() override {}

private:
    assistant::BackendClient& backend_;
};

}  // namespace zivo::home
