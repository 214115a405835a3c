/*
 * Lays out one reply draft from its JSON and joins the buttons to the controller. Send and Open
 * each start a background coroutine that awaits the controller and passes its answer to
 * `message_`; Cancel calls the controller directly and reports nothing. `busy_` is taken once at
 * construction, so a change in it shows only on a newly built card.
 */
#include "app/mail/views/draft_card.h"

#include "app/base/background_task.h"
#include "app/mail/mail_controller.h"
#include "app/mail/views/mail_room_parts.h"
#include "app/ui/button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/section_card.h"
#include "app/ui/wrap_layout.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::mail {

DraftCard::DraftCard(const Json& draft, MailController& controller, bool busy, std::function<void(QString)> message)
    : controller_(controller), busy_(busy), message_(std::move(message)) {
    setObjectName(QStringLiteral("mail-draft"));
    ui::setCardFill(this, QStringLiteral("rgba(122, 98, 240, 0.13)"), 12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    QLabel* to = ui::label(QStringLiteral("Reply to ") + json::memberText(draft, "to_name"), {}, this);
    QFont bold = to->font();
    bold.setBold(true);
    to->setFont(bold);
    column->addWidget(to);
    column->addWidget(ui::label(json::memberText(draft, "subject"), {.colour = kRoomGrey}, this));
    column->addWidget(ui::label(json::memberText(draft, "body"), {.name = QStringLiteral("mail-draft-body")}, this));
    const bool canSend = json::memberIsTrue(draft, "can_send");
    column->addWidget(ui::label(canSend
                                    ? QStringLiteral("Nothing is sent until you click Send or say “send it”.")
                                    : QStringLiteral("This account can’t send from Zivo. Open it in desktop mail and "
                                                     "send it there."),
                                {.colour = kRoomGrey}, this));
    // Made without a parent because addLayout below hands it to the column; the card already has
    // its one top-level layout.
    auto* buttons = new ui::WrapLayout(nullptr, 6);
    if (canSend) {
        QPushButton* send = ui::button(
            QStringLiteral("Send"),
            {.name = QStringLiteral("mail-send"), .glyph = ui::glyph::kSend, .iconSize = 16, .pointingHand = false},
            this);
        send->setEnabled(!busy_);
        connect(send, &QPushButton::clicked, this, [this] {
            if (busy_) return;
            // The callback is copied into the coroutine's frame and the card is not, so the answer
            // still arrives when the card is gone. The controller goes by reference and must
            // outlive the sending. send() is given no draft: the controller works from its own
            // state, not from the labels here.
            runInBackground(
                [](std::function<void(QString)> tell, MailController& mail) -> QCoro::Task<void> {
                    const QString said = co_await mail.send();
                    tell(said);
                }(message_, controller_),
                QStringLiteral("mail send"));
        });
        buttons->addWidget(send);
    }
    // Offered whatever `can_send` says, since it is the way on for an account that can't send from
    // Zivo.
    QPushButton* open = ui::button(QStringLiteral("Open in desktop mail"),
                                   {.name = QStringLiteral("mail-draft-open"), .pointingHand = false}, this);
    open->setEnabled(!busy_);
    connect(open, &QPushButton::clicked, this, [this] {
        if (busy_) return;
        runInBackground(
            [](std::function<void(QString)> tell, MailController& mail) -> QCoro::Task<void> {
                const QString said = co_await mail.openDraftInMail();
                tell(said);
            }(message_, controller_),
            QStringLiteral("draft in desktop mail"));
    });
    buttons->addWidget(open);
    QPushButton* cancel = ui::button(QStringLiteral("Cancel"),
                                     {.name = QStringLiteral("mail-draft-cancel"), .pointingHand = false}, this);
    // Unlike the other two buttons, Cancel stays enabled while the room is busy.
    connect(cancel, &QPushButton::clicked, this, [this] { controller_.cancelDraft(); });
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

}  // namespace zivo::mail
