#pragma once

#include "app/base/json_value.h"

#include <QFrame>
#include <QString>

#include <functional>

namespace zivo::mail {

class MailController;

// The reply draft waiting for the user's OK: to whom, the subject, the body
// and whether Zivo can send it, with Send (where it can), Open in desktop
// mail and Cancel. Mail is sent only from here or by voice after the user
// saw it.
class DraftCard final : public QFrame {
public:
    // `message` shows and says what sending or opening answered; it may be
    // called after the card is gone.
    DraftCard(const Json& draft, MailController& controller, bool busy, std::function<void(QString)> message);

private:
    MailController& controller_;
    bool busy_;
    std::function<void(QString)> message_;
};

}  // namespace zivo::mail
