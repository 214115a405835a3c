#pragma once

#include "app/mail/views/mail_room_parts.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zivo::mail {

class MailController;

// The way to connect Outlook / Microsoft 365 directly, collapsed: the steps
// to register an own Microsoft client, its client ID field, Save and Sign in
// with Microsoft. It lasts as long as the room, so what the user typed stays.
class OutlookCard final : public QWidget {
public:
    OutlookCard(MailController& controller, MailRoomCalls calls);

    // Shows whether a client ID is saved and enables the buttons.
    void refresh(bool busy);
    // Fills the client ID field with the saved one, unless the user typed one.
    void fillClientId();

private:
    MailController& controller_;
    MailRoomCalls calls_;
    bool busy_ = false;
    QLabel* subtitle_;
    QLabel* hint_;
    QLineEdit* clientIdField_;
    QPushButton* save_;
    QPushButton* signIn_;
};

}  // namespace zivo::mail
