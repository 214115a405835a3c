#pragma once

#include "app/base/clock.h"
#include "app/mail/mail_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zivo::permissions {
class PermissionGate;
}

namespace zivo::mail {

class GoogleAccountsSection;

// The main window's Mail room: what came in that matters and why, the reply
// draft waiting for the user's OK, the hidden promotions, every way to
// connect mail, the connected accounts and the mail settings. It redraws
// whenever the controller or the permission gate changes and keeps nothing
// of its own beyond its form fields, one outcome line, a busy flag and an
// account filter. Mail is sent only from the draft the user sees here.
// All of it scrolls as one column.
class MailRoom final : public QWidget {
public:
    struct Inputs {
        MailController& controller;
        permissions::PermissionGate& gate;
        const Clock& clock;
        // The window reads that mail aloud.
        std::function<void(QString key)> onRead;
        // The window shows the text as the assistant's mail line and says it.
        std::function<void(QString text)> onMessage;
    };

    explicit MailRoom(Inputs inputs, QWidget* parent = nullptr);
    ~MailRoom() override;

    // How the briefing's time is chosen: the new time, or nothing when the
    // user closed the picker. A small dialog by default; tests put their own.
    using TimeAsker = std::function<std::optional<QTime>(QTime current)>;
    void setTimeAsker(TimeAsker ask) { askTime_ = std::move(ask); }

    bool busy() const { return busy_; }
    const std::optional<QString>& outcome() const { return outcome_; }
    const std::optional<QString>& filter() const { return filter_; }

private:
    using Action = std::function<QCoro::Task<std::optional<QString>>()>;
    // Starts an action that answers a sentence or none: busy meanwhile, then
    // its sentence (or `done`) as the outcome line.
    void run(Action action, std::optional<QString> done);
    void redraw();
    void buildTop(QVBoxLayout* column);
    void buildConnected(QVBoxLayout* column);
    QWidget* mailTile(const Json& mail, const Json& accounts, bool dots);
    QWidget* draftCard(const Json& draft);
    void buildDesktopMail(QVBoxLayout* column);
    void buildAccountRows(QVBoxLayout* column);
    void buildSettings(QVBoxLayout* column);
    QWidget* buildOutlook();
    QWidget* buildImap();
    void refreshOutlook();
    void save(Json change);
    void showOutcome(QString text);
    void message(const QString& text);

    MailController& controller_;
    permissions::PermissionGate& gate_;
    const Clock& clock_;
    std::function<void(QString)> onRead_;
    std::function<void(QString)> onMessage_;
    TimeAsker askTime_;

    // Redrawn on every change.
    QVBoxLayout* topSlot_;
    QVBoxLayout* desktopMailSlot_;
    QVBoxLayout* accountsSlot_;
    QVBoxLayout* settingsSlot_;
    QPointer<QWidget> top_, desktopMail_, accountRows_, settings_;
    // Kept across redraws: they hold what the user typed or opened.
    GoogleAccountsSection* gmail_;
    QLabel* outlookSubtitle_;
    QLabel* outlookHint_;
    QLineEdit* microsoftIdField_;
    QPushButton* outlookSave_;
    QPushButton* outlookSignIn_;
    QLineEdit* serverField_;
    QLineEdit* portField_;
    QLineEdit* emailField_;
    QLineEdit* passwordField_;
    QPushButton* imapConnect_;
    bool hiddenOpen_ = false;

    std::optional<QString> outcome_;
    bool busy_ = false;
    std::optional<QString> filter_;
};

}  // namespace zivo::mail
