#include "app/runtime/home_window_start.h"

#include "app/home/views/home_session.h"
#include "app/home/views/organic_binding.h"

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
    HomeWindowParts(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime)
        : QObject(&frame), runtime_(runtime), preferences_(home::FilePreferences::defaultPath()) {
        session_ = std::make_unique<home::HomeSession>(
            home::HomeSession::Inputs{
                engine.appMessenger(), {runtime_.store(), runtime_.scheduler()}, *this, preferences_, &frame.bridge()},
            frame.workspaceHost());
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
    }

    // The buddy's cloud voice comes with its own bridge; until then the
    // settings' chosen voice, and the backend's default gender.
    QString voiceChoice() const override { return runtime_.store().settings().value().voiceId().value_or(QString()); }
    QString gender() const override { return QString(); }

private:
    ReminderRuntime& runtime_;
    home::FilePreferences preferences_;
    std::unique_ptr<home::HomeSession> session_;
    int listener_ = 0;
};

}  // namespace

void showHomeWindow(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime) {
    new HomeWindowParts(engine, frame, runtime);
}

}  // namespace zivo::runtime
