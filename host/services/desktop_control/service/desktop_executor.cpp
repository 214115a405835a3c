/*
 * Builds the parts that carry out desktop actions and routes each action to them by kind. The
 * constructor makes the session, the input injector and the focus reader first, then the action
 * groups that use them, and last the dispatcher whose carriers forward to those groups. An action
 * enters through perform, goes to the dispatcher and from there to one carrier, and the answer
 * callback is moved along to the group that does the work. The message box confirmer serves the
 * workflow, folder and web kinds.
 */
#include "host/services/desktop_control/service/desktop_executor.h"

#include "host/defaults/host_defaults.h"
#include "host/services/desktop_control/atspi_focus_reader.h"
#include "host/services/desktop_control/rules/workflows.h"
#include "host/services/desktop_control/x11_desktop_session.h"
#include "host/services/desktop_control/x11_input_injector.h"
#include "host/services/desktop_control/xdg_entries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace zivo::host {

using namespace desktop_control;

// Shows the question and blocks in exec(), whose nested event loop keeps handling other events
// until the box closes. Cancel is both the default and the escape button, so Enter on the
// untouched box, Esc or closing the window all count as a refusal; true needs a click on the
// accept button.
bool MessageBoxConfirmer::confirm(const Confirmation& question) {
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(question.title);
    box.setText(question.title);
    box.setInformativeText(question.text);
    QPushButton* cancel = box.addButton(question.cancel, QMessageBox::RejectRole);
    QPushButton* accept = box.addButton(question.accept, QMessageBox::AcceptRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.raise();
    box.activateWindow();
    box.exec();
    return box.clickedButton() == accept;
}

namespace {

// A missing or unreadable setting counts as false, so keyboard control stays off until it is
// turned on.
bool keyboardControlAllowed() {
    // Read on every action: the user may change it while the host runs.
    return HostDefaults(HostDefaults::standardPath()).value(QString::fromLatin1(kKeyboardControlKey)).toBool(false);
}

}  // namespace

DesktopExecutor::DesktopExecutor(const platform::Clock& clock, platform::TimerSource& timers, std::int64_t ownPid,
                                 const ZivoFront& front)
    : scheduler_(timers) {
    // The session, injector and focus reader are dereferenced for the seams below, so they must
    // exist before the action groups are made.
    session_ = std::make_unique<X11DesktopSession>(X11DesktopSession::Options{xdgDataFolders(), {}}, clock, scheduler_);
    injector_ = std::make_unique<X11InputInjector>(scheduler_, clock);
    focus_ = std::make_unique<AtspiFocusReader>();
    const auto stepAside = [&front](const std::optional<QString>& program) { front.yieldTo(program, std::nullopt); };
    appActions_ = std::make_unique<AppActions>(
        AppActions::Seams{*session_, *injector_, *focus_, scheduler_, clock, &keyboardControlAllowed, stepAside, ownPid,
                          QFileInfo(QCoreApplication::applicationFilePath()).fileName()});
    executorKinds_ = std::make_unique<ExecutorKinds>(ExecutorKinds::Seams{
        *session_, confirmer_, appActions_.get(), &keyboardControlAllowed, stepAside,
        // By argv alone: the workflow's name never passes through a shell.
        [](const QString& program) { return QProcess::startDetached(program, {}, QDir::homePath()); }, QDir::homePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        workflowsFolderIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)),
        xdgFolders().configHome});

    statusReaders_ = std::make_unique<SystemStatusReaders>(statusRunner_, SystemStatusReaders::standardOptions());
    status_ = std::make_unique<StatusActions>(
        StatusActions::Parts{*session_, *statusReaders_, statusWorkers_, &keyboardControlAllowed, ownPid});

    // The carriers capture `this` and reach the groups through members when called. That holds
    // because the dispatcher is the last member declared and so is destroyed before the groups.
    ZivoMacActions::Carriers carriers;
    carriers.status = [this](const QString& kind, const engine::EncodableMap& map, ZivoMacActions::Answer done) {
        status_->perform(kind, map, std::move(done));
    };
    carriers.appActions = [this](const QString& kind, const engine::EncodableMap& map, ZivoMacActions::Answer done) {
        appActions_->perform(kind, map, std::move(done));
    };
    const auto own = [this](const QString& kind, const engine::EncodableMap& map, ZivoMacActions::Answer done) {
        executorKinds_->perform(kind, map, std::move(done));
    };
    // These four kinds share one carrier, and the kind passed along tells ExecutorKinds which of
    // them to do.
    carriers.runWorkflow = own;
    carriers.openFolder = own;
    carriers.webSearch = own;
    carriers.openUrl = own;
    actions_ = std::make_unique<ZivoMacActions>(std::move(carriers));
}

DesktopExecutor::~DesktopExecutor() = default;

void DesktopExecutor::perform(const engine::EncodableMap& action, std::function<void(engine::EncodableMap)> answer) {
    actions_->perform(action, std::move(answer));
}

}  // namespace zivo::host
