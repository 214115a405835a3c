/*
 * Shows the Gmail accounts and the Google sign-in, with a fold-out part for the user's own client
 * ID. The constructor builds the fold-out once, while rebuild() throws away and remakes everything
 * above it whenever the controller reports a change, so half-typed fields outlive a redraw. Clicks
 * start background coroutines that await the controller and then report through tell(). Those
 * coroutines hold the section by QPointer and look at it again after each wait, because it may
 * have been destroyed meanwhile; the controller is held by reference and must outlive them.
 */
#include "app/mail/views/google_accounts_section.h"

#include "app/base/background_task.h"
#include "app/mail/mail_rules.h"
#include "app/mail/views/google_logo.h"
#include "app/mail/views/google_sign_in_button.h"
#include "app/ui/workspace_colours.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::mail {

namespace {

const QColor kOrange = QColor::fromRgba(ui::colour::kDeepOrange);
const QColor kGreen = QColor::fromRgba(ui::colour::kGreen);
// Where a project and its client ID are made.
const QString kCloudConsole = QStringLiteral("https://console.cloud.google.com");

// Wraps its text, so long sentences don't force the card wider. The optional object name is the
// handle by which a label can be found or styled from outside.
QLabel* line(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// The first user-perceived character of the text, in upper case.
QString initialOf(const QString& text) {
    // Cutting at a grapheme boundary keeps a letter and its combining accent, or a surrogate pair,
    // together. For “e” followed by a combining acute, the boundary is 2 and both code units are
    // kept. Empty text has no next boundary, so the answer is empty too.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end).toUpper() : QString();
}

// A round avatar in the account's colour with its initial.
class Avatar final : public QWidget {
public:
    Avatar(QColor colour, QString initial, QWidget* parent)
        : QWidget(parent), colour_(colour), initial_(std::move(initial)) {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The disc is filled without an outline; the pen has to come back, in white, before the
        // initial is drawn, since text is drawn with the pen.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, initial_);
    }

private:
    QColor colour_;
    QString initial_;
};

// Settings that forget the own Google client, built outside a coroutine
// (g++ cannot keep a braced list of literals in a coroutine frame).
Json noOwnClient() {
    return Json{{"google_client_id", ""}, {"google_client_secret", ""}};
}

// A line led by a small painted sign: a padlock or an information mark.
enum class Sign { lock, info };

// The mark is painted once, in the parent's text colour at that moment. A later palette change
// shows only when the line is built again, which rebuild() does for its lines.
QWidget* signedLine(Sign sign, const QString& text, QWidget* parent, const QString& name) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QPixmap mark(14, 14);
    mark.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while it is still being painted on.
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = parent->palette().color(QPalette::WindowText);
        painter.setPen(QPen(ink, 1.4));
        if (sign == Sign::lock) {
            painter.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
            // ellipse. Its box runs from y 1 to 9, so the arc ends at y 5, where the two short
            // lines carry the shackle down to the body at 6.5.
            painter.drawArc(QRectF(3.5, 1, 7, 8), 0, 180 * 16);
            painter.drawLine(QPointF(3.5, 5), QPointF(3.5, 6.5));
            painter.drawLine(QPointF(10.5, 5), QPointF(10.5, 6.5));
            painter.setBrush(ink);
            painter.drawRoundedRect(QRectF(2, 6.5, 10, 7), 1.5, 1.5);
        } else {
            painter.drawEllipse(QRectF(1, 1, 12, 12));
            painter.drawLine(QPointF(7, 6), QPointF(7, 10.5));
            painter.drawPoint(QPointF(7, 3.8));
        }
    }
    auto* icon = new QLabel(row);
    icon->setPixmap(mark);
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(line(text, row, name), 1);
    return row;
}

}  // namespace

// Sets up what lasts as long as the section: the default askers, the empty place for the rebuilt
// body, the fold-out and the connections.
GoogleAccountsSection::GoogleAccountsSection(MailController& controller, std::function<void(QString)> onMessage,
                                             QWidget* parent)
    : QFrame(parent), controller_(controller), onMessage_(std::move(onMessage)) {
    setObjectName(QStringLiteral("gmailCard"));
    setFrameShape(QFrame::StyledPanel);
    // Both questions go through replaceable functions, so setAskers() can answer them without
    // opening a dialog. These defaults are modal and return only once the user has decided.
    askNickname_ = [this](const QString& email, const QString& nickname) { return askNickname(this, email, nickname); };
    confirmRemove_ = [this](const QString& email) {
        QMessageBox box(this);
        box.setWindowTitle(QStringLiteral("Remove ") + email + u'?');
        box.setText(QStringLiteral("Remove ") + email + u'?');
        box.setInformativeText(
            QStringLiteral("Zivo signs out of this Google account and forgets its mail. You can add it again later."));
        box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QPushButton* remove = box.addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
        box.exec();
        // Only a click on Remove counts as a yes; closing the box in another way answers false.
        return box.clickedButton() == remove;
    };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 12, 14, 12);
    root->setSpacing(8);
    // A layout of its own keeps the place above Advanced: each new body is added here and so never
    // lands below the fold-out.
    dynamic_ = new QVBoxLayout;
    dynamic_->setContentsMargins(0, 0, 0, 0);
    root->addLayout(dynamic_);

    advanced_ = new QToolButton(this);
    advanced_->setObjectName(QStringLiteral("advanced"));
    advanced_->setText(QStringLiteral("Advanced"));
    advanced_->setCheckable(true);
    advanced_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advanced_->setArrowType(Qt::RightArrow);
    advanced_->setAutoRaise(true);
    root->addWidget(advanced_);
    advancedSubtitle_ = line(QString(), this, QStringLiteral("advancedSubtitle"));
    root->addWidget(advancedSubtitle_);

    advancedContent_ = new QWidget(this);
    auto* content = new QVBoxLayout(advancedContent_);
    content->setContentsMargins(0, 0, 0, 0);
    const QStringList steps = {
        QStringLiteral("Open ") + kCloudConsole + QStringLiteral(" and make a project."),
        QStringLiteral("APIs & Services → Library → turn on “Gmail API”."),
        QStringLiteral("OAuth consent screen → External → add your Gmail as a test user."),
        QStringLiteral("Credentials → Create credentials → OAuth client ID → “Desktop app”."),
        QStringLiteral("Copy the Client ID (and the Client secret) here."),
    };
    for (int i = 0; i < steps.size(); ++i)
        content->addWidget(line(QString::number(i + 1) + QStringLiteral(". ") + steps[i], advancedContent_));
    builtinLine_ = line(QStringLiteral("Your client ID is used for new sign-ins instead of Zivo’s."), advancedContent_);
    content->addWidget(builtinLine_);
    clientIdField_ = new QLineEdit(advancedContent_);
    clientIdField_->setObjectName(QStringLiteral("clientId"));
    clientIdField_->setPlaceholderText(QStringLiteral("Google client ID"));
    clientIdField_->setText(json::memberText(controller_.settings(), "google_client_id"));
    content->addWidget(clientIdField_);
    secretField_ = new QLineEdit(advancedContent_);
    secretField_->setObjectName(QStringLiteral("secret"));
    // The saved secret is never put into this field. rebuild() only says in the placeholder
    // whether one is saved.
    secretField_->setEchoMode(QLineEdit::Password);
    content->addWidget(secretField_);
    auto* buttons = new QHBoxLayout;
    saveButton_ = new QPushButton(QStringLiteral("Save"), advancedContent_);
    saveButton_->setObjectName(QStringLiteral("save"));
    clearButton_ = new QPushButton(QStringLiteral("Clear"), advancedContent_);
    clearButton_->setObjectName(QStringLiteral("clear"));
    buttons->addWidget(saveButton_);
    buttons->addWidget(clearButton_);
    buttons->addStretch();
    content->addLayout(buttons);
    // Matches the unchecked button and its right arrow. toggled fires only on a change, so the
    // starting state has to be set by hand.
    advancedContent_->setVisible(false);
    root->addWidget(advancedContent_);

    connect(advanced_, &QToolButton::toggled, this, [this](bool open) {
        advanced_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        advancedContent_->setVisible(open);
    });
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { clear(); });
    // The client ID is filled in from the settings only while the field is empty, so a change
    // arriving from elsewhere does not overwrite what the user is typing.
    connect(&controller_, &MailController::changed, this, [this] {
        if (clientIdField_->text().isEmpty())
            clientIdField_->setText(json::memberText(controller_.settings(), "google_client_id"));
        rebuild();
    });
    // Has to come last, because rebuild() also writes to the subtitle, the secret field and the
    // buttons made above.
    rebuild();
}

// Replaces both askers at once. Both must be callable, since the row buttons call them without a
// check.
void GoogleAccountsSection::setAskers(NicknameAsker nickname, RemoveConfirmer remove) {
    askNickname_ = std::move(nickname);
    confirmRemove_ = std::move(remove);
}

void GoogleAccountsSection::tell(const QString& text) {
    if (onMessage_) onMessage_(text);
}

// Remakes the whole upper part from the controller's present state instead of patching it, then
// brings the lasting Advanced widgets into line.
void GoogleAccountsSection::rebuild() {
    // Deleting the old body also deletes its rows and buttons and takes it out of the layout. The
    // first call comes from the constructor, so `body_` must start as null.
    delete body_;
    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    dynamic_->addWidget(body_);

    const Json accounts = controller_.googleAccounts();
    const bool ready = controller_.googleReady();
    // signingIn() tells which sign-in is running, if one is. Only Gmail's own makes this card show
    // the waiting caption and the Cancel row.
    const bool waiting = controller_.signingIn() == QStringLiteral("gmail");

    auto* header = new QHBoxLayout;
    header->addWidget(new GoogleLogo(16, body_));
    auto* title = new QLabel(QStringLiteral("Gmail"), body_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    if (!accounts.empty()) {
        const auto count = accounts.size();
        header->addWidget(
            line(QString::number(count) + (count == 1 ? QStringLiteral(" account") : QStringLiteral(" accounts")),
                 body_, QStringLiteral("accountCount")));
    }
    header->addStretch();
    layout->addLayout(header);

    if (accounts.empty()) {
        layout->addWidget(line(ready
                                   ? QStringLiteral("Sign in with Google to get your important Gmail. You can add more "
                                                    "than one account.")
                                   : QStringLiteral("Sign in with Google isn’t set up in this copy of Zivo yet. Open "
                                                    "Advanced to use your own client ID."),
                               body_));
    }
    for (const Json& account : accounts) layout->addWidget(accountRow(account));

    auto* button = new GoogleSignInButton(body_);
    button->setObjectName(QStringLiteral("signIn"));
    button->setCaption(waiting ? QStringLiteral("Waiting for Google…")
                               : (!accounts.empty() ? QStringLiteral("Add another Google account")
                                                    : QStringLiteral("Sign in with Google")));
    button->setWaiting(waiting);
    // The button gets an action only when a client ID is ready and no sign-in is running at all.
    // During another provider's sign-in, then, it keeps its usual caption but has no action set.
    if (ready && !controller_.signingIn()) button->setAction([this] { signIn(std::nullopt); });
    layout->addWidget(button, 0, Qt::AlignLeft);

    if (waiting) {
        auto* row = new QHBoxLayout;
        row->addWidget(
            line(QStringLiteral("Finish signing in in your browser. Zivo comes back when you’re done."), body_), 1);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), body_);
        cancel->setObjectName(QStringLiteral("cancelSignIn"));
        connect(cancel, &QPushButton::clicked, this,
                [this] { runInBackground(controller_.cancelSignIn(), QStringLiteral("sign-in cancel")); });
        row->addWidget(cancel);
        layout->addLayout(row);
    }

    const Json google = controller_.google();
    // The controller's own wording is used when it gives one as text; otherwise the built-in
    // sentence stands in, so the line is never missing. The note on unverified apps below works
    // the same way.
    const QString readonly = json::member(google, "readonly").is_string()
                                 ? json::memberText(google, "readonly")
                                 : QStringLiteral("Zivo can only read your mail. It can’t send or delete.");
    layout->addWidget(signedLine(Sign::lock, readonly, body_, QStringLiteral("readonly")));
    if (ready) {
        const QString unverified =
            json::member(google, "unverified").is_string()
                ? json::memberText(google, "unverified")
                : QStringLiteral("If Google says “app not verified”, tap Advanced → Go to Zivo.");
        layout->addWidget(signedLine(
            Sign::info,
            unverified + QStringLiteral(" Until Zivo’s Google app is verified, only people the developer added "
                                        "as test users can sign in."),
            body_, QStringLiteral("unverified")));
    }

    // An own client ID comes first: when both are there, the subtitle speaks of the user's own.
    // Only when neither is there does it present the own ID as something other than optional.
    const bool custom = controller_.googleCustom();
    const bool builtin = controller_.googleBuiltin();
    advancedSubtitle_->setText(custom    ? QStringLiteral("Using your own Google client ID.")
                               : builtin ? QStringLiteral("Use your own Google client ID instead (optional).")
                                         : QStringLiteral("Use your own Google client ID (free, about 5 minutes)."));
    // Showing this line inside a closed fold-out only marks it; it becomes visible when Advanced
    // is opened.
    builtinLine_->setVisible(builtin);
    secretField_->setPlaceholderText(json::memberIsTrue(controller_.settings(), "google_client_secret_set")
                                         ? QStringLiteral("Client secret (saved)")
                                         : QStringLiteral("Client secret (Desktop app clients have one)"));
    clearButton_->setVisible(custom);
    // A change can arrive while a save is still running, and this keeps the rebuild from enabling
    // Save too early.
    saveButton_->setEnabled(!saving_);
}

// Builds one account's row under the current `body_`, so it lasts until the next rebuild. The
// button handlers copy the ID, address and nickname, because `account` belongs to the list that
// rebuild() holds only while it runs.
QWidget* GoogleAccountsSection::accountRow(const Json& account) {
    const QString id = json::memberText(account, "id");
    const QString email = json::memberText(account, "email");
    const QString nickname = json::memberText(account, "nickname");
    auto* row = new QWidget(body_);
    // The ID in the object name tells the rows apart; the names inside them, such as “status” and
    // “remove”, are the same in every row.
    row->setObjectName(QStringLiteral("account:") + id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new Avatar(accountColor(controller_.accounts(), id), initialOf(nickname.isEmpty() ? email : nickname), row));

    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel(nickname.isEmpty() ? email : nickname + QStringLiteral(" · ") + email, row));
    // A missing status, or one that isn't text, counts as “ok”. Below, whatever is neither
    // “reauth” nor “error” also takes the OK branch, so a new kind of trouble needs a branch of
    // its own.
    const Json& statusValue = json::member(account, "status");
    const QString status = statusValue.is_string() ? json::toQString(statusValue) : QStringLiteral("ok");
    QLabel* statusLine = nullptr;
    if (status == u"reauth") {
        statusLine = new QLabel(QStringLiteral("⚠ Needs sign-in again"), row);
        statusLine->setStyleSheet(QStringLiteral("color: %1").arg(kOrange.name()));
    } else if (status == u"error") {
        const QString error = json::member(account, "error").is_string() ? json::memberText(account, "error")
                                                                         : QStringLiteral("could not check");
        statusLine = new QLabel(QStringLiteral("⚠ Error: ") + error, row);
        statusLine->setStyleSheet(QStringLiteral("color: %1").arg(kOrange.name()));
    } else {
        // Only the tick is coloured here, through rich text, while the warnings colour their whole
        // label. The current time is passed in beside `last_check`, so the wording is fixed when
        // the row is built and does not move on until the next rebuild.
        statusLine = new QLabel(QStringLiteral("<span style=\"color:%1\">✓</span> OK · ").arg(kGreen.name()) +
                                    checkedText(json::member(account, "last_check"),
                                                Instant(std::chrono::duration_cast<Microseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch()))),
                                row);
    }
    statusLine->setObjectName(QStringLiteral("status"));
    statusLine->setWordWrap(true);
    text->addWidget(statusLine);
    layout->addLayout(text, 1);

    if (status == u"reauth") {
        auto* again = new QPushButton(QStringLiteral("Sign in again"), row);
        again->setObjectName(QStringLiteral("signInAgain"));
        again->setEnabled(!controller_.signingIn());
        // The state is asked again at the click, since a sign-in may have started after the row
        // was built. The address goes along as the hint for which account to sign in to.
        connect(again, &QPushButton::clicked, this, [this, email] {
            if (!controller_.signingIn()) signIn(email);
        });
        layout->addWidget(again);
    }
    auto* edit = new QToolButton(row);
    edit->setObjectName(QStringLiteral("nickname"));
    edit->setText(QStringLiteral("✎"));
    edit->setToolTip(nickname.isEmpty() ? QStringLiteral("Add a nickname") : QStringLiteral("Change nickname"));
    edit->setAccessibleName(edit->toolTip());
    connect(edit, &QToolButton::clicked, this, [this, id, email, nickname] {
        const auto chosen = askNickname_(email, nickname);
        // No value means the user cancelled, and nothing is sent. An empty text is a real answer
        // and goes on to setNickname as it is.
        if (!chosen) return;
        QPointer<GoogleAccountsSection> self(this);
        runInBackground(
            [](QPointer<GoogleAccountsSection> card, MailController& mail, QString accountId,
               QString chosenName) -> QCoro::Task<void> {
                const auto failure = co_await mail.setNickname(accountId, chosenName);
                // Only a failure is told; a nickname that was accepted gets no message from here.
                // The pointer is null if the section went away during the wait.
                if (failure && card) card->tell(*failure);
            }(self, controller_, id, *chosen),
            QStringLiteral("nickname"));
    });
    layout->addWidget(edit);
    auto* remove = new QPushButton(QStringLiteral("Remove"), row);
    remove->setObjectName(QStringLiteral("remove"));
    connect(remove, &QPushButton::clicked, this, [this, id, email] {
        // Nothing reaches the controller without a yes from the asker. After that the answer is
        // told whether or not the removal worked, because removeAccount gives back a text in both
        // cases.
        if (!confirmRemove_(email)) return;
        QPointer<GoogleAccountsSection> self(this);
        runInBackground(
            [](QPointer<GoogleAccountsSection> card, MailController& mail, QString accountId) -> QCoro::Task<void> {
                const QString outcome = co_await mail.removeAccount(accountId);
                if (card) card->tell(outcome);
            }(self, controller_, id),
            QStringLiteral("account removal"));
    });
    layout->addWidget(remove);
    return row;
}

// Runs a Google sign-in and tells how it ended. Without a hint it adds an account from the main
// button; with one it renews the account whose address is given.
void GoogleAccountsSection::signIn(std::optional<QString> loginHint) {
    const QPointer<GoogleAccountsSection> shown(this);
    runInBackground(
        [](QPointer<GoogleAccountsSection> self, MailController& controller,
           std::optional<QString> hint) -> QCoro::Task<void> {
            const auto failure = co_await controller.connectGoogle(std::move(hint));
            // Must come before the result is told: signing in happens in the browser and can take
            // long enough for the section to be closed.
            if (!self) co_return;
            if (failure) {
                self->tell(*failure);
                co_return;
            }
            // Read only after the wait has ended well, when the flow can name the account that
            // signed in. If it names none, the message does without the address.
            const QString email = json::memberText(controller.oauthFlow(QStringLiteral("gmail")), "email");
            self->tell(email.isEmpty() ? QStringLiteral("Signed in.") : QStringLiteral("Signed in as ") + email + u'.');
        }(shown, controller_, std::move(loginHint)),
        QStringLiteral("Google sign-in"));
}

// Saves the client ID and, if one was typed, the secret. `saving_` keeps a second save from
// starting before the first has answered, and rebuild() reads it too.
void GoogleAccountsSection::save() {
    if (saving_) return;
    saving_ = true;
    saveButton_->setEnabled(false);
    Json changes = Json::object();
    changes["google_client_id"] = json::fromQString(clientIdField_->text().trimmed());
    const QString secret = secretField_->text().trimmed();
    // The saved secret can't be seen in the field, so leaving it blank means “keep it”. If the
    // user edits only the ID, the changes hold just `google_client_id`.
    if (!secret.isEmpty()) changes["google_client_secret"] = json::fromQString(secret);
    const QPointer<GoogleAccountsSection> shown(this);
    runInBackground(
        [](QPointer<GoogleAccountsSection> self, MailController& controller, Json settings) -> QCoro::Task<void> {
            const auto failure = co_await controller.saveSettings(std::move(settings));
            if (!self) co_return;
            // Reset after a failure as well as a success, so the user can correct the ID and try
            // again.
            self->saving_ = false;
            self->saveButton_->setEnabled(true);
            self->tell(failure.value_or(QStringLiteral("Saved.")));
        }(shown, controller_, std::move(changes)),
        QStringLiteral("Google client"));
}

// Drops the user's own client. Unlike save(), it sends the secret's key too, so the old secret
// does not stay behind without its ID.
void GoogleAccountsSection::clear() {
    clientIdField_->clear();
    secretField_->clear();
    const QPointer<GoogleAccountsSection> shown(this);
    runInBackground(
        [](QPointer<GoogleAccountsSection> self, MailController& controller) -> QCoro::Task<void> {
            const auto failure = co_await controller.saveSettings(noOwnClient());
            if (!self) co_return;
            // googleBuiltin() is asked after the save, to tell whether Zivo's own sign-in takes
            // over or none is left.
            self->tell(failure ? *failure
                               : (controller.googleBuiltin() ? QStringLiteral("Back to Zivo’s own Google sign-in.")
                                                             : QStringLiteral("Removed your client ID.")));
        }(shown, controller_),
        QStringLiteral("Google client"));
}

// Asks in a modal dialog and waits for the answer. Cancel or closing gives no value; Save gives
// the text exactly as typed, untrimmed and possibly empty.
std::optional<QString> askNickname(QWidget* over, const QString& email, const QString& nickname) {
    QDialog dialog(over);
    dialog.setWindowTitle(QStringLiteral("Nickname"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QStringLiteral("Nickname"), &dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* address = new QLabel(email, &dialog);
    address->setStyleSheet(QStringLiteral("color: grey; font-size: 11px"));
    layout->addWidget(address);
    auto* field = new QLineEdit(nickname, &dialog);
    field->setPlaceholderText(QStringLiteral("Work, Personal…"));
    // Also cuts a present nickname that is longer, since the field is already filled by now.
    field->setMaxLength(30);
    layout->addWidget(field);
    layout->addWidget(new QLabel(QStringLiteral("Then say “check my work mail”."), &dialog));
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The field belongs to the dialog, which ends with this function, so its text is returned as a
    // copy.
    return field->text();
}

}  // namespace zivo::mail
