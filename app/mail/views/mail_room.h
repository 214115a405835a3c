#pragma once

#include "app/base/clock.h"
#include "app/mail/mail_controller.h"
#include "app/mail/views/mail_room_parts.h"

#include <QPointer>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zivo::permissions {
class PermissionGate;
}

namespace zivo::mail {

class ImapCard;
class OutlookCard;

// The main window's Mail room: what came in that matters and why, the reply
// draft waiting for the user's OK, the hidden promotions, every way to
// connect mail, the connected accounts and the mail settings, each a part of
// its own that the room composes. It redraws whenever the controller or the
// permission gate changes and keeps nothing of its own beyond one outcome
// line, a busy flag, an account filter and whether the promotions are open;
// the Outlook and IMAP cards keep their form fields. Mail is sent only from
// the draft the user sees here. All of it scrolls as one column.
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
    // Starts an action that answers a sentence or none: busy meanwhile, then
    // its sentence (or `done`) as the outcome line.
    void run(MailAction action, std::optional<QString> done);
    void redraw();
    void buildTop(QVBoxLayout* column);
    void showOutcome(QString text);
    void message(const QString& text);

    MailController& controller_;
    permissions::PermissionGate& gate_;
    const Clock& clock_;
    std::function<void(QString)> onRead_;
    std::function<void(QString)> onMessage_;
    TimeAsker askTime_;

    // What the parts may ask of the room.
    MailRoomCalls calls_;
    // Redrawn on every change.
    QVBoxLayout* topSlot_;
    QVBoxLayout* desktopMailSlot_;
    QVBoxLayout* accountsSlot_;
    QVBoxLayout* settingsSlot_;
    QPointer<QWidget> top_, desktopMail_, accountRows_, settings_;
    // Kept across redraws: they hold what the user typed or opened.
    OutlookCard* outlook_;
    ImapCard* imap_;
    bool hiddenOpen_ = false;

    std::optional<QString> outcome_;
    bool busy_ = false;
    std::optional<QString> filter_;
};

}  // namespace zivo::mail
