#include "app/runtime/home_window_start.h"

#include "app/home/views/home_session.h"
#include "app/home/views/organic_binding.h"

#include "app/base/background_task.h"

#include <QPointer>

namespace zivo::runtime {

namespace {

int openCount(const QList<reminders::Reminder>& store) {
    return int(std::count_if(store.begin(), store.end(),
                             [](const reminders::Reminder& r) { return !r.completedAt().has_value(); }));
}

// What the home window reads of the reminder runtime, and the parts that
// live as long as the window.
class HomeWindowParts final : public QObject, public assistant::CloudVoiceChoice {
public:
    HomeWindowParts(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime,
                    std::shared_ptr<supervision::BackendManager> backend)
        : QObject(&frame),
          runtime_(runtime),
          preferences_(home::FilePreferences::defaultPath()),
          backend_(std::move(backend)) {
        session_ =
            std::make_unique<home::HomeSession>(home::HomeSession::Inputs{engine.appMessenger(),
                                                                          {runtime_.store(), runtime_.scheduler()},
                                                                          *this,
                                                                          preferences_,
                                                                          &frame.bridge(),
                                                                          backend_->address().base},
                                                frame.workspaceHost());
        runInBackground(ensureBackend(backend_, QPointer<HomeWindowParts>(this)), QStringLiteral("backend check"));
        home::bindOrganicWindow(frame.view(), session_->model());
        // A delivery the pop-up does not show is performed over the workspace.
        if (ReminderDelivery* delivery = runtime_.delivery()) delivery->stageOverlay(frame.workspaceHost());
        auto& reminders = runtime_.store().reminders().listenable();
        const auto follow = [this](const QList<reminders::Reminder>& store) {
            const int open = openCount(store);
            if (open != session_->model().state().openReminders)
                session_->model().change([open](home::WorkspaceState& s) { s.openReminders = open; });
        };
        follow(reminders.value());
        listener_ = reminders.addListener(follow);
    }
    ~HomeWindowParts() override {
        runtime_.store().reminders().listenable().removeListener(listener_);
        session_.reset();
        backend_->dispose();
    }

    // The buddy's cloud voice comes with its own bridge; until then the
    // settings' chosen voice, and the backend's default gender.
    QString voiceChoice() const override { return runtime_.store().settings().value().voiceId().value_or(QString()); }
    QString gender() const override { return QString(); }

private:
    // Another user's program on the backend's port is never sent anything.
    static QCoro::Task<void> ensureBackend(std::shared_ptr<supervision::BackendManager> backend,
                                           QPointer<HomeWindowParts> parts) {
        co_await backend->ensure();
        if (parts && backend->portHeldByAnotherUser()) parts->session_->backend().close();
    }

    ReminderRuntime& runtime_;
    home::FilePreferences preferences_;
    std::shared_ptr<supervision::BackendManager> backend_;
    std::unique_ptr<home::HomeSession> session_;
    int listener_ = 0;
};

}  // namespace

void showHomeWindow(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime,
                    std::shared_ptr<supervision::BackendManager> backend) {
    new HomeWindowParts(engine, frame, runtime, std::move(backend));
}

}  // namespace zivo::runtime
