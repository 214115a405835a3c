#include "app/home/views/home_session.h"

#include "app/home/views/home_workspace.h"

#include <QLayout>
#include <QVBoxLayout>

namespace zivo::home {

// The buddy's voice presence comes with the voice session; until then
// spoken answers have no one to tell.
class HomeSession::SilentPresence final : public assistant::BuddyPresenceSink {
public:
    void answeredSilently(const QString&) override {}
    void failed() override {}
    void configure(bool, bool) override {}
    void update(const assistant::VoiceSnapshot&) override {}
    void setInputLevel(double) override {}
};

HomeSession::HomeSession(Inputs inputs, QWidget* host, QObject* parent)
    : QObject(parent), backend_(inputs.backendBase), host_(inputs.appMessenger), presence_(new SilentPresence) {
    home_ = new assistant::HomeModel(assistant::HomeModel::Ports{backend_, host_, clock_, timers_, inputs.reminders,
                                                                 inputs.preferences, *presence_, memory_, mail_,
                                                                 inputs.cloudVoice});
    voice_ = std::make_unique<UnavailableVoiceSession>([this](const QString& text) { workspace_->notify(text); });
    workspace_ = std::make_unique<WorkspaceModel>(WorkspaceModel::Ports{*home_, backend_, host_, inputs.preferences,
                                                                        *voice_, clock_, timers_, inputs.reminders,
                                                                        mail_, memory_, inputs.window});
    view_ = new HomeWorkspace(*workspace_);
    if (!host->layout()) {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    host->layout()->addWidget(view_);
}

HomeSession::~HomeSession() {
    delete view_.data();
    home_->dispose();
    // Turns still running end on the event loop.
    home_->deleteLater();
}

}  // namespace zivo::home
