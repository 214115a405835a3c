#pragma once

#include "app/assistant/mail_item.h"
#include "app/assistant/turn_ports.h"
#include "app/backend_link/backend_request.h"
#include "app/base/clock.h"
#include "app/host_link/mail_host.h"
#include "app/mail/mail_settings.h"
#include "platform/timers/one_shot_timer.h"
#include "platform/timers/repeating_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::mail {

// The app's side of mail triage. The backend keeps the accounts and the mail;
// the controller holds the last mail state it reported, checks for new mail
// on a timer (first fetching the desktop mail program's inbox through the
// host when that source is on), hands new important mail to the window's
// delivery or holds it through quiet hours, briefs the user once a morning,
// runs mail operations and the native steps their answers ask for, and runs
// the accounts' sign-ins. A reply is sent only after the user confirmed the
// draft they were shown. It tells `changed` after every change, never once
// disposed.
class MailController final : public QObject, public assistant::MailControllerApi {
    Q_OBJECT
public:
    // Waits the given time on the app's event loop.
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    struct Ports {
        assistant::BackendRequest request;
        // Shared, so that work still running when the window goes keeps it.
        std::shared_ptr<MailHost> host;
        std::function<void(std::vector<assistant::MailItem>)> deliverMail;
        // Whether the reminders' quiet hours hold now.
        std::function<bool()> isQuiet;
        // A line for the user, said as private text.
        std::function<void(QString)> notice;
        const Clock& clock;
        platform::TimerSource& timers;
        // The day of the last morning briefing ("YYYY-MM-DD"), and keeping it.
        std::function<std::optional<QString>()> briefingDay;
        std::function<void(QString)> setBriefingDay;
        Sleeper sleep;
    };

    explicit MailController(Ports ports, QObject* parent = nullptr);
    ~MailController() override;

    // The sign-in polls this often, and at most this many times.
    static constexpr std::chrono::milliseconds kSignInPoll{2000};
    static constexpr int kSignInPolls = 150;

    // --- what the assistant uses
    bool connected() const override;
    // The desktop mail switch is on and something answers for desktop mail.
    bool desktopMailEnabled() const override { return desktopMailAnswers_ && settingsNow().desktopMailEnabled; }
    std::optional<Json> context() const override;
    std::optional<Json> draft() const override { return draft_; }
    std::optional<Instant> lastFetch() const override { return lastCheck_; }
    std::optional<QString> desktopMailError() const override { return desktopMailError_; }
    QCoro::Task<void> load() override;
    QCoro::Task<void> check(bool announce) override;
    void deliver(std::vector<assistant::MailItem> items) override;
    QCoro::Task<void> teach(QString key, bool important) override;
    QCoro::Task<Json> act(Json request) override;
    QCoro::Task<bool> runNative(Json answer) override;
    QCoro::Task<QString> send() override;

    // --- the rest of mail
    // One check; the new important mail (empty while another check runs).
    QCoro::Task<std::vector<assistant::MailItem>> checkMail(bool announce = true);
    // Held mail, then the morning briefing when it is due.
    QCoro::Task<void> tick();
    QCoro::Task<QString> openDraftInMail();
    void cancelDraft();
    // Nothing on success, else the sentence to show.
    QCoro::Task<std::optional<QString>> saveSettings(Json changes);
    void dispose();

    // --- accounts
    Json oauthFlow(const QString& provider) const;
    QCoro::Task<std::optional<QString>> connectGoogle(std::optional<QString> loginHint);
    QCoro::Task<std::optional<QString>> connectOAuth(QString provider, std::optional<QString> loginHint);
    QCoro::Task<void> cancelSignIn();
    QCoro::Task<std::optional<QString>> connectImap(QString server, int port, QString email, QString password);
    QCoro::Task<std::optional<QString>> setDesktopMail(bool on);
    QCoro::Task<QString> removeAccount(QString id);
    QCoro::Task<std::optional<QString>> setNickname(QString id, QString nickname);
    std::optional<Json> account(const QString& id) const;
    QString accountLabel(const QString& id) const;
    int accountIndex(const QString& id) const;

    // --- what the rooms read
    const Json& state() const { return state_; }
    bool loaded() const { return loaded_; }
    bool checking() const { return checking_; }
    const std::optional<QString>& problem() const { return problem_; }
    bool desktopMailRunning() const { return desktopMailRunning_; }
    // The host's mail bridge has an interpreter to answer for desktop mail:
    // only then is desktop mail offered.
    bool desktopMailAnswers() const { return desktopMailAnswers_; }
    const std::optional<QString>& lastKey() const { return lastKey_; }
    const std::vector<assistant::MailItem>& held() const { return held_; }
    const std::optional<QString>& signingIn() const { return signingIn_; }
    Json settings() const;
    Json accounts() const;
    Json important() const;
    Json hidden() const;
    Json unreadImportant() const;
    Json google() const;
    bool googleBuiltin() const;
    bool googleCustom() const;
    bool googleReady() const { return googleBuiltin() || googleCustom(); }
    Json googleAccounts() const;
    std::chrono::minutes pollEvery() const { return std::chrono::minutes(settingsNow().pollMinutes); }
    bool pollArmed() const { return pollTimer_ != nullptr; }
    bool tickArmed() const { return tickTimer_ != nullptr; }

signals:
    void changed();

private:
    MailSettings settingsNow() const;
    const Json& stateList(const char* name) const;
    void notify();
    void schedule();
    void deliverHeld();
    QCoro::Task<std::optional<Json>> readDesktopMail();
    QCoro::Task<bool> openBrowser(QString url);
    QCoro::Task<void> bringBack();
    QCoro::Task<std::optional<QString>> signIn(QString provider, std::optional<QString> loginHint);
    QCoro::Task<assistant::HostAnswer> callHost(QString method, Json arguments);
    // Asks the bridge whether anything answers for desktop mail.
    QCoro::Task<void> readDesktopMailStatus();

    Ports ports_;
    Json state_ = Json::object();
    bool loaded_ = false;
    bool checking_ = false;
    std::optional<QString> problem_;
    std::optional<Instant> lastCheck_;
    bool desktopMailRunning_ = false;
    bool desktopMailAnswers_ = false;
    std::optional<QString> desktopMailError_;
    std::optional<QString> lastKey_;
    std::optional<Json> draft_;
    std::vector<assistant::MailItem> held_;
    std::unique_ptr<platform::RepeatingTimer> pollTimer_;
    std::unique_ptr<platform::RepeatingTimer> tickTimer_;
    bool disposed_ = false;
    std::optional<QString> signingIn_;
    bool signInCancelled_ = false;
};

// Waits on a Qt timer.
MailController::Sleeper qtSleeper();

}  // namespace zivo::mail
