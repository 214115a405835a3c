/*
 * Builds the parts of a home window in dependency order and takes them down again. Channels and
 * the backend client come first, then the mail and memory controllers, the assistant model over
 * them, the voice session, the workspace model and last the widget.
 */
#include "app/home/views/home_session.h"

#include "app/home/views/home_workspace.h"
#include "channels/bluetooth_channel.h"
#include "channels/desktop_control_channel.h"
#include "channels/native_channel.h"
#include "channels/permissions_channel.h"

#include <QLayout>
#include <QVBoxLayout>

namespace zivo::home {

HomeSession::HomeSession(Inputs inputs, QWidget* host, QObject* parent)
    : QObject(parent),
      backend_(inputs.backendBase),
      host_(inputs.appMessenger),
      desktopControl_(inputs.appMessenger, channels::desktop_control::kName),
      native_(inputs.appMessenger, channels::native::kName),
      permissionsHost_(inputs.appMessenger, channels::permissions::kName),
      bluetoothChannel_(inputs.appMessenger, channels::bluetooth::kName),
      gate_(inputs.appMessenger, timers_) {
    if (inputs.makeMail) mail_ = inputs.makeMail(backend_, clock_, timers_);
    if (!mail_) mail_ = std::make_unique<assistant::StandInMailController>();
    if (inputs.makeMemory) memory_ = inputs.makeMemory(backend_, host_, clock_, timers_);
    if (!memory_) memory_ = std::make_unique<assistant::NoMemoryController>();
    home_ = new assistant::HomeModel(assistant::HomeModel::Ports{backend_, host_, desktopControl_, native_, clock_,
                                                                 timers_, inputs.reminders, inputs.preferences,
                                                                 inputs.presence, *memory_, *mail_, inputs.cloudVoice});
    voice_ = std::make_unique<HomeVoiceSession>(*home_);
    workspace_ = std::make_unique<WorkspaceModel>(
        WorkspaceModel::Ports{*home_, permissionsHost_, bluetooth_, *voice_, inputs.window});
    view_ = new HomeWorkspace(*workspace_);
    if (!host->layout()) {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The view was made without a parent; adding it hands it to `host`.
    host->layout()->addWidget(view_);
}

HomeSession::~HomeSession() {
    // The view goes first, as it uses the workspace model. If `host` already deleted it, the
    // pointer is null and this does nothing.
    delete view_.data();
    home_->dispose();
    // Turns still running end on the event loop.
    home_->deleteLater();
    // So do mail checks and sign-ins still waiting for an answer.
    if (auto* object = dynamic_cast<QObject*>(mail_.get())) {
        (void)mail_.release();
        // Released above, so that the unique_ptr does not delete it as well.
        object->deleteLater();
    }
}

}  // namespace zivo::home
