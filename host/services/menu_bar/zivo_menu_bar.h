#pragma once

#include "host/services/desktop/login_item.h"
#include "host/services/desktop/zivo_desktop.h"
#include "host/services/menu_bar/rules/status_icon.h"
#include "host/services/menu_bar/rules/status_menu.h"
#include "host/services/voice/zivo_voice.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

// What the status item reaches outside itself, so tests can swap each part.
struct MenuBarServices {
    desktop::LoginItem* loginItem = nullptr;
    // System uptime in seconds.
    std::function<double()> uptime;
    // The wall clock, the locale and zone the reminder titles use.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QLocale locale = QLocale::system();
    QTimeZone zone = QTimeZone::systemTimeZone();
    // A modal alert with a title and a sentence; a message box when not set.
    std::function<void(const QString& title, const QString& text)> alert;
    // A modal question with a title and a sentence, answering whether to go
    // ahead; a message box with Quit and Cancel (the default) when not set.
    std::function<bool(const QString& title, const QString& text)> confirm;
    // Ends the host; the event loop's end with status 0 when not set.
    std::function<void()> quit;
};

// The host's status item for its whole life: an icon for the voice state,
// and a menu built anew each time it opens, from the voice service, the
// desktop bridge and the login item as they are at that moment. Its Quit
// first asks when the app has changes the disk has not taken.
class ZivoMenuBar : public QObject {
    Q_OBJECT
public:
    // `voice` may be none, and must outlive the menu bar when it is set.
    ZivoMenuBar(ZivoVoice* voice, std::function<void()> presentWindow, desktop::ZivoDesktop& desktop,
                MenuBarServices services);
    ~ZivoMenuBar() override;

    void refreshIcon();
    status_icon::Choice iconChoice() const { return iconChoice_; }
    // Rebuilds the menu; runs whenever it is about to show.
    void menuNeedsUpdate();
    // Carries out a row's handler, as choosing it in the menu does.
    void choose(const status_menu::Row& row);

    QSystemTrayIcon& item() { return item_; }
    QMenu& menu() { return *menu_; }

private:
    std::optional<VoiceSnapshot> voiceSnapshot() const;
    void send(const QString& command);
    void toggleLogin();
    // True when Quit may go ahead: nothing is unsaved, or the user said so.
    bool confirmQuit();

    ZivoVoice* voice_;
    std::function<void()> presentWindow_;
    desktop::ZivoDesktop& desktop_;
    MenuBarServices services_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon item_;
    status_icon::Choice iconChoice_;
    bool iconSet_ = false;
};

}  // namespace zivo::host
