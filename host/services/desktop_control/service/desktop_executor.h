#pragma once

#include "host/front/zivo_front.h"
#include "host/services/desktop_control/app_actions.h"
#include "host/services/desktop_control/confirmer.h"
#include "host/services/desktop_control/executor_kinds.h"
#include "host/services/desktop_control/service/zivo_desktop_control.h"
#include "host/services/desktop_control/status/status_actions.h"
#include "host/services/desktop_control/status/status_workers.h"
#include "host/services/desktop_control/status/system_status_readers.h"
#include "host/services/desktop_control/zivo_mac_actions.h"
#include "platform/launch_agent/process_runner.h"
#include "platform/timers/clock.h"
#include "platform/timers/scheduler.h"

#include <memory>

namespace zivo::host {

// A question asked in a modal message box, "Cancel" the default button.
class MessageBoxConfirmer final : public desktop_control::Confirmer {
public:
    bool confirm(const desktop_control::Confirmation& question) override;
};

// What the desktop-control channel's performMacAction hands every `mac_action` to: the
// executor over this display's desktop session, with the app kinds, the
// user's workflows, folders and web pages, the status reports and controls
// carried out here. Typing and key
// presses in other apps follow the opt-in in the host's defaults; the host's
// windows step aside through `front` before another app comes forward.
class DesktopExecutor final : public DesktopActions {
public:
    // `front` must outlive it.
    DesktopExecutor(const platform::Clock& clock, platform::TimerSource& timers, std::int64_t ownPid,
                    const ZivoFront& front);
    ~DesktopExecutor() override;

    void perform(const engine::EncodableMap& action, std::function<void(engine::EncodableMap)> answer) override;

    // This display's desktop session.
    desktop_control::DesktopSession& session() { return *session_; }

private:
    platform::Scheduler scheduler_;
    std::unique_ptr<desktop_control::DesktopSession> session_;
    std::unique_ptr<desktop_control::InputInjector> injector_;
    std::unique_ptr<desktop_control::FocusReader> focus_;
    MessageBoxConfirmer confirmer_;
    std::unique_ptr<desktop_control::AppActions> appActions_;
    std::unique_ptr<desktop_control::ExecutorKinds> executorKinds_;
    // Readers before workers before the carrier, so it goes first.
    platform::QtProcessRunner statusRunner_;
    std::unique_ptr<desktop_control::SystemStatusReaders> statusReaders_;
    desktop_control::ThreadPoolStatusWorkers statusWorkers_;
    std::unique_ptr<desktop_control::StatusActions> status_;
    std::unique_ptr<desktop_control::ZivoMacActions> actions_;
};

}  // namespace zivo::host
