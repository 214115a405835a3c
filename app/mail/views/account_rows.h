#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zivo::mail {

class MailController;

// The connected Outlook and IMAP accounts, each with its state (or its error)
// and Disconnect; Gmail and desktop mail show in their own cards. It is
// built again on every change.
class AccountRows final : public QWidget {
public:
    // `showOutcome` shows what disconnecting answered; it may be called after
    // the rows are gone.
    AccountRows(MailController& controller, std::function<void(QString)> showOutcome);
};

}  // namespace zivo::mail
