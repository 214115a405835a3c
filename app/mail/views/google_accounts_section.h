#pragma once

#include "app/mail/mail_controller.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zivo::mail {

class GoogleSignInButton;

// The Gmail card of the mail room's "Connect mail": its accounts with their
// status, nickname and removal, Google's sign-in button (and Cancel while a
// sign-in waits), what Zivo may do with the mail, and the collapsed
// "Advanced" part for an own Google client. It rebuilds whenever the
// controller changes; what it has to say goes to `onMessage`.
class GoogleAccountsSection final : public QFrame {
public:
    GoogleAccountsSection(MailController& controller, std::function<void(QString)> onMessage,
                          QWidget* parent = nullptr);

    // How a nickname is asked for: the new text, or nothing when cancelled.
    // The room's dialog by default; tests and tools put their own.
    using NicknameAsker = std::function<std::optional<QString>(const QString& email, const QString& nickname)>;
    using RemoveConfirmer = std::function<bool(const QString& email)>;
    void setAskers(NicknameAsker nickname, RemoveConfirmer remove);

    // The sign-in, as the sign-in buttons run it.
    void signIn(std::optional<QString> loginHint);

private:
    void rebuild();
    QWidget* accountRow(const Json& account);
    void save();
    void clear();
    void tell(const QString& text);

    MailController& controller_;
    std::function<void(QString)> onMessage_;
    NicknameAsker askNickname_;
    RemoveConfirmer confirmRemove_;
    QVBoxLayout* dynamic_;
    QWidget* body_ = nullptr;
    QToolButton* advanced_;
    QLabel* advancedSubtitle_;
    QWidget* advancedContent_;
    QLabel* builtinLine_;
    QLineEdit* clientIdField_;
    QLineEdit* secretField_;
    QPushButton* saveButton_;
    QPushButton* clearButton_;
    bool saving_ = false;
};

// The nickname dialog: the address, a field of at most 30 characters, and
// Cancel or Save (Return saves too).
std::optional<QString> askNickname(QWidget* over, const QString& email, const QString& nickname);

}  // namespace zivo::mail
