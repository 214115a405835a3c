/*
 * Lays out the direct Outlook connection as a collapsed block and hands its two actions, saving
 * the client ID and signing in, to the room's run call, which shows the busy state and the
 * outcome. The constructor leaves the subtitle empty and both buttons enabled, so refresh() has to
 * follow to match them to the settings and the busy flag. refresh() leaves the typed client ID
 * alone; only the constructor and fillClientId() write to that field.
 */
#include "app/mail/views/outlook_card.h"

#include "app/mail/mail_controller.h"
#include "app/ui/button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/wrap_layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::mail {

namespace {

// Where an own Microsoft client is registered, and the address it sends the
// browser back to.
const QString kEntraCentre = QStringLiteral("https://entra.microsoft.com");
const QString kLoopbackRedirect = QStringLiteral("http://localhost");

}  // namespace

OutlookCard::OutlookCard(MailController& controller, MailRoomCalls calls)
    : controller_(controller), calls_(std::move(calls)) {
    // Made without a parent; makeCollapsible() at the end of the constructor takes ownership of
    // it.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    const QStringList steps = {
        QStringLiteral("Open ") + kEntraCentre + QStringLiteral(" → App registrations → New registration."),
        QStringLiteral("Who can use it: “Any organizational directory and personal Microsoft accounts”."),
        QStringLiteral("Redirect URI: “Public client/native (mobile & desktop)”, ") + kLoopbackRedirect,
        QStringLiteral("API permissions → Microsoft Graph → Delegated: Mail.Read, User.Read, offline_access."),
        QStringLiteral("Authentication → “Allow public client flows”: Yes. Copy the Application (client) ID here."),
    };
    for (int i = 0; i < steps.size(); ++i)
        column->addWidget(ui::label(QString::number(i + 1) + QStringLiteral(". ") + steps[i], {}, content));
    clientIdField_ = new QLineEdit(content);
    clientIdField_->setObjectName(QStringLiteral("mail-outlook-id"));
    clientIdField_->setPlaceholderText(QStringLiteral("Microsoft client ID"));
    clientIdField_->setText(json::memberText(controller_.settings(), "microsoft_client_id"));
    column->addWidget(clientIdField_);
    auto* buttons = new ui::WrapLayout(nullptr, 6);
    save_ = ui::button(QStringLiteral("Save"), {.name = QStringLiteral("mail-outlook-save"), .pointingHand = false},
                       content);
    connect(save_, &QPushButton::clicked, this, [this] {
        // `busy_` is what the last refresh() was told. The check stops a second action even if the
        // click arrives while the button is enabled.
        if (busy_) return;
        // The field is read at the click, before the action starts, so typing during the save does
        // not change what is sent. Outer spaces go: "  abc-123  " is saved as "abc-123".
        const Json changes = change("microsoft_client_id", json::fromQString(clientIdField_->text().trimmed()));
        calls_.run([this, changes] { return controller_.saveSettings(changes); }, QStringLiteral("Saved."));
    });
    signIn_ = ui::button(QStringLiteral("Sign in with Microsoft"),
                         {.name = QStringLiteral("mail-outlook-signin"),
                          .glyph = ui::glyph::kLogin,
                          .iconSize = 16,
                          .pointingHand = false},
                         content);
    connect(signIn_, &QPushButton::clicked, this, [this] {
        if (busy_) return;
        calls_.run([this] { return controller_.connectOAuth(QStringLiteral("outlook"), std::nullopt); },
                   QStringLiteral("Connected."));
    });
    buttons->addWidget(save_);
    buttons->addWidget(signIn_);
    column->addLayout(buttons);
    hint_ = ui::label(QStringLiteral("Save a client ID first. Zivo opens the sign-in page in your browser."),
                      {.colour = kRoomGrey}, content);
    column->addWidget(hint_);
    // The subtitle is empty for now, so makeCollapsible() hides its label until refresh() gives it
    // text.
    subtitle_ = makeCollapsible(this, QStringLiteral("Outlook / Microsoft 365 (direct)"), QString(),
                                QStringLiteral("mail-outlook"), content, false);
}

void OutlookCard::refresh(bool busy) {
    busy_ = busy;
    // This looks at the stored settings, not at the field: an ID that is typed but not yet saved
    // does not enable the sign-in button.
    const bool saved = !json::memberText(controller_.settings(), "microsoft_client_id").isEmpty();
    subtitle_->setText(saved ? QStringLiteral("Client ID saved. Click the button to sign in.")
                             : QStringLiteral("Needs your own client ID (free, about 5 minutes)."));
    // Setting a text does not show a hidden label, and this one was hidden while its subtitle was
    // empty.
    subtitle_->setVisible(true);
    hint_->setVisible(!saved);
    save_->setEnabled(!busy_);
    signIn_->setEnabled(!busy_ && saved);
}

// An empty field counts as untouched, so a field the user has cleared gets the saved ID back on
// the next call. Any typed character, even a space, keeps the field as it is.
void OutlookCard::fillClientId() {
    if (clientIdField_->text().isEmpty())
        clientIdField_->setText(json::memberText(controller_.settings(), "microsoft_client_id"));
}

}  // namespace zivo::mail
