/*
 * Turns the state of the voice service, the desktop bridge and the login item into a tray icon and
 * a menu. The icon is pushed: the voice service's state callback runs refreshIcon. The menu is
 * pulled: it is rebuilt from fresh state whenever it is about to show. What to display is decided
 * by status_icon::choose and status_menu::rows, and a chosen row comes back through choose, which
 * passes it to the voice channel, the bridge, the window, the login item or the quit path.
 */
#include "host/services/menu_bar/zivo_menu_bar.h"
#include "channels/native_channel.h"
#include "channels/voice_channel.h"

#include "host/services/menu_bar/status_icons.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

namespace zivo::host {

namespace {

// The menu has no indentation levels; an em space stands for one.
const QString indent = QStringLiteral("\u2003");

}  // namespace

ZivoMenuBar::ZivoMenuBar(ZivoVoice* voice, std::function<void()> presentWindow, desktop::ZivoDesktop& desktop,
                         MenuBarServices services)
    : voice_(voice),
      presentWindow_(std::move(presentWindow)),
      desktop_(desktop),
      services_(std::move(services)),
      menu_(std::make_unique<QMenu>()) {
    // Fills in the services left unset, so later code calls them without checking. The uptime and
    // the login item get no default here and must come from the caller; the uptime is already
    // needed by the refreshIcon at the end of this constructor.
    if (!services_.alert) {
        services_.alert = [](const QString& title, const QString& text) {
            QMessageBox box(QMessageBox::Warning, title, text);
            box.raise();
            box.activateWindow();
            box.exec();
        };
    }
    if (!services_.confirm) {
        services_.confirm = [](const QString& title, const QString& text) {
            QMessageBox box(QMessageBox::Warning, title, text);
            QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::DestructiveRole);
            box.setDefaultButton(box.addButton(QMessageBox::Cancel));
            box.raise();
            box.activateWindow();
            box.exec();
            // Only the Quit button counts as a yes; Cancel or closing the box gives false.
            return box.clickedButton() == quit;
        };
    }
    if (!services_.quit) {
        services_.quit = [] { QCoreApplication::exit(0); };
    }
    // QMenu does not show its actions' tooltips by default, so the rows' tooltips would stay
    // unseen without this.
    menu_->setToolTipsVisible(true);
    connect(menu_.get(), &QMenu::aboutToShow, this, &ZivoMenuBar::menuNeedsUpdate);
    item_.setContextMenu(menu_.get());
    item_.setToolTip(QStringLiteral("Zivo"));
    // A left click opens the same menu as a right click.
    connect(&item_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            menu_->popup(QCursor::pos());
        }
    });
    if (voice_ != nullptr) {
        // The callback is stored in the voice service, which outlives this object. The guarded
        // pointer turns null when the menu bar is gone, so a late call does nothing.
        QPointer<ZivoMenuBar> self(this);
        voice_->setOnStateChange([self] {
            if (self) {
                self->refreshIcon();
            }
        });
    }
    refreshIcon();
    item_.show();
}

ZivoMenuBar::~ZivoMenuBar() {
    if (voice_ != nullptr) {
        voice_->setOnStateChange(nullptr);
    }
    // The tray item does not own its context menu; menu_ does. As item_ is declared later it is
    // destroyed first, so the menu outlives it.
    item_.setContextMenu(nullptr);
}

// Copies the few fields the icon and menu rules need, so they work on a fixed snapshot. Empty
// means that there is no voice service at all, as opposed to one that is switched off.
std::optional<VoiceSnapshot> ZivoMenuBar::voiceSnapshot() const {
    if (voice_ == nullptr) {
        return std::nullopt;
    }
    const VoiceState& state = voice_->state();
    VoiceSnapshot v;
    v.enabled = state.enabled;
    v.mode = state.mode;
    v.conversation = state.conversation;
    v.responding = state.responding;
    v.waitingForReply = state.waitingForReply;
    v.awake = state.wakePresentation.awake;
    v.memoryState = state.memoryState;
    v.succeededUntil = state.succeededUntil;
    return v;
}

void ZivoMenuBar::refreshIcon() {
    const status_icon::Choice choice = status_icon::choose(voiceSnapshot(), services_.uptime());
    // State changes that leave the choice the same skip the redraw. iconSet_ lets the first call
    // through even if its choice equals the default one.
    if (iconSet_ && choice == iconChoice_) {
        return;
    }
    iconChoice_ = choice;
    iconSet_ = true;
    item_.setIcon(status_icons::icon(choice, QGuiApplication::palette().color(QPalette::WindowText)));
}

void ZivoMenuBar::menuNeedsUpdate() {
    // Clearing deletes the old actions and their connections with them, so no handler from an
    // earlier opening remains.
    menu_->clear();
    status_menu::Inputs inputs;
    inputs.voice = voiceSnapshot();
    inputs.reminders = desktop_.menuReminders();
    inputs.buddyVisible = desktop_.buddyVisible();
    inputs.login = services_.loginItem->state();
    inputs.now = services_.now;
    inputs.locale = services_.locale;
    inputs.zone = services_.zone;
    for (const status_menu::Row& row : status_menu::rows(inputs)) {
        if (row.separator) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(row.indented ? indent + row.title : row.title);
        action->setEnabled(row.enabled);
        action->setCheckable(row.checkable);
        action->setChecked(row.checked);
        if (!row.shortcutKey.isEmpty()) {
            // A shortcut key of "q" becomes Ctrl+Q.
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + row.shortcutKey.toUpper()));
        }
        if (row.toolTip) {
            action->setToolTip(*row.toolTip);
        }
        if (row.handler != status_menu::Handler::none) {
            // The row is captured by value because the action is triggered after this loop has
            // ended, when the reference would no longer be good.
            connect(action, &QAction::triggered, this, [this, row] { choose(row); });
        }
    }
}

void ZivoMenuBar::send(const QString& command) {
    // Without a voice service the command is dropped. No reply callback is passed, so nothing
    // waits for the app's answer.
    if (voice_ != nullptr) {
        voice_->channel().invokeMethod(QString::fromLatin1(channels::voice::app_method::kMenuCommand), command);
    }
}

// What row.command holds depends on the handler: a voice command for send, an action name for
// reminderAction and the reminder's id for reminderClicked. The settings and memory rows ignore
// it, present the window and then send a fixed command.
void ZivoMenuBar::choose(const status_menu::Row& row) {
    using status_menu::Handler;
    switch (row.handler) {
        case Handler::none:
            break;
        case Handler::openZivo:
            presentWindow_();
            break;
        case Handler::send:
            send(row.command);
            break;
        case Handler::openSettings:
            presentWindow_();
            send(QString::fromLatin1(channels::voice::command::kOpenSettings));
            break;
        case Handler::openMemory:
            presentWindow_();
            send(QString::fromLatin1(channels::voice::command::kOpenMemory));
            break;
        case Handler::reminderAction:
            desktop_.menuAction(row.command);
            break;
        case Handler::reminderClicked:
            desktop_.menuAction(QString::fromLatin1(channels::native::action::kOpenReminder), row.command);
            break;
        case Handler::toggleLogin:
            toggleLogin();
            break;
        case Handler::quit:
            if (confirmQuit()) services_.quit();
            break;
    }
}

// With nothing unsaved it answers true without asking. Otherwise the text is the count, the reason
// if there is one, and the advice: 3 with "Your disk is full." gives "3 changes to your reminders
// aren’t saved yet. Your disk is full. If you quit now, …".
bool ZivoMenuBar::confirmQuit() {
    const channels::native::UnsavedChanges& unsaved = desktop_.unsavedChanges();
    if (unsaved.count <= 0) return true;
    const QString changes = unsaved.count == 1
                                ? QStringLiteral("1 change to your reminders isn’t saved yet.")
                                : QStringLiteral("%1 changes to your reminders aren’t saved yet.").arg(unsaved.count);
    QString text = changes;
    if (!unsaved.reason.isEmpty()) text += u' ' + unsaved.reason;
    text += QStringLiteral(
        " If you quit now, Zivo keeps them until it starts again, but they are lost if you log out"
        " or the computer restarts first.");
    return services_.confirm(QStringLiteral("Quit Zivo"), text);
}

void ZivoMenuBar::toggleLogin() {
    // Flips the state as read now, not the check mark the menu was built with. The menu itself
    // needs no update, since the next opening reads the state again.
    const LoginState after = services_.loginItem->set(!services_.loginItem->state().enabled);
    if (after.changeFailed()) {
        services_.alert(QStringLiteral("Start at Login"), after.status);
    }
}

}  // namespace zivo::host
