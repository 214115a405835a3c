/*
 * Gathers a server, port, address and app password and hands them to the controller's
 * connectImap() through the room's shared runner. The runner marks the room busy, shows the
 * failure text or the success line, and the room's redraw comes back here as refresh(), which
 * switches the Connect button. The card is built once and only refreshed after that, so nothing
 * here may depend on being rebuilt when the controller changes.
 */
#include "app/mail/views/imap_card.h"

#include "app/mail/mail_controller.h"
#include "app/mail/mail_room_rules.h"
#include "app/ui/button.h"
#include "app/ui/label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::mail {

namespace {

// The first IMAP server offered.
const QString kFirstImapServer = QStringLiteral("imap.mail.me.com");

}  // namespace

ImapCard::ImapCard(MailController& controller, MailRoomCalls calls)
    : controller_(controller), calls_(std::move(calls)) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(ui::label(
        QStringLiteral(
            "Make an app password in your mail account’s security settings. Your normal password won’t work."),
        {}, content));
    column->addWidget(
        ui::label(QStringLiteral("Outlook.com no longer allows passwords: use desktop mail or Sign in with Microsoft."),
                  {.colour = kRoomGrey}, content));
    auto* serverRow = new QHBoxLayout;
    serverField_ = new QLineEdit(kFirstImapServer, content);
    serverField_->setObjectName(QStringLiteral("mail-imap-server"));
    serverField_->setPlaceholderText(QStringLiteral("Server"));
    portField_ = new QLineEdit(QStringLiteral("993"), content);
    portField_->setObjectName(QStringLiteral("mail-imap-port"));
    portField_->setPlaceholderText(QStringLiteral("Port"));
    // This is a hint for input methods and doesn't validate: a hardware keyboard can still enter
    // letters, so portOf() must cope with any text.
    portField_->setInputMethodHints(Qt::ImhDigitsOnly);
    serverRow->addWidget(serverField_, 3);
    serverRow->addWidget(portField_, 1);
    column->addLayout(serverRow);
    emailField_ = new QLineEdit(content);
    emailField_->setObjectName(QStringLiteral("mail-imap-email"));
    emailField_->setPlaceholderText(QStringLiteral("Email"));
    column->addWidget(emailField_);
    passwordField_ = new QLineEdit(content);
    passwordField_->setObjectName(QStringLiteral("mail-imap-password"));
    passwordField_->setPlaceholderText(QStringLiteral("App password (kept in your keyring)"));
    passwordField_->setEchoMode(QLineEdit::Password);
    passwordField_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                        Qt::ImhNoAutoUppercase);
    column->addWidget(passwordField_);
    connect_ = ui::button(QStringLiteral("Connect"),
                          {.name = QStringLiteral("mail-imap-connect"), .pointingHand = false}, content);
    connect(connect_, &QPushButton::clicked, this, [this] {
        // Backs up the disabled button, so one connection attempt isn't started on top of another
        // action of the room.
        if (busy_) return;
        // The values are copied at the click, so edits made during the attempt don't change it.
        // Server and address lose spaces at their ends, while the password goes as typed.
        const QString server = serverField_->text().trimmed();
        const int port = portOf(portField_->text());
        const QString email = emailField_->text().trimmed();
        const QString password = passwordField_->text();
        const QPointer<ImapCard> self(this);
        // The lambda is a coroutine, and its captures live in the lambda object, not in the
        // coroutine's frame. The runner therefore has to keep the lambda until the task ends;
        // MailRoom::run() does so by holding it as a coroutine parameter. An empty result means
        // success and shows the second argument, "Connected."
        calls_.run(
            [self, this, server, port, email, password]() -> QCoro::Task<std::optional<QString>> {
                const auto failure = co_await controller_.connectImap(server, port, email, password);
                // The card may have been destroyed during the wait, hence the check of self. After
                // a failure the password stays, so the user can correct one field and try again.
                if (!failure && self) self->passwordField_->clear();
                co_return failure;
            },
            QStringLiteral("Connected."));
    });
    column->addWidget(connect_, 0, Qt::AlignLeft);
    makeCollapsible(this, QStringLiteral("Other mail (IMAP + app password)"),
                    QStringLiteral("iCloud, Yahoo, Gmail and others."), QStringLiteral("mail-imap"), content, false);
}

// Called on each redraw of the room; it leaves the fields alone, so half-typed text survives mail
// arriving in between.
void ImapCard::refresh(bool busy) {
    busy_ = busy;
    connect_->setEnabled(!busy_);
}

}  // namespace zivo::mail
