#pragma once

#include "app/mail/views/mail_room_parts.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace zivo::mail {

class MailController;

// The way to connect other mail over IMAP with an app password, collapsed:
// the server, port, address and password fields and Connect. It lasts as
// long as the room, so what the user typed stays; the password is cleared
// once connected.
class ImapCard final : public QWidget {
public:
    ImapCard(MailController& controller, MailRoomCalls calls);

    void refresh(bool busy);

private:
    MailController& controller_;
    MailRoomCalls calls_;
    bool busy_ = false;
    QLineEdit* serverField_;
    QLineEdit* portField_;
    QLineEdit* emailField_;
    QLineEdit* passwordField_;
    QPushButton* connect_;
};

}  // namespace zivo::mail
