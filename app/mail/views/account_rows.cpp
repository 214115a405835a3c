/*
 * Builds one row per connected account, with a state icon, the address, a detail line and a
 * Disconnect button. The accounts are read once, in the constructor. A click starts the removal in
 * the background, and the controller's answer goes to the callback the caller supplied.
 */
#include "app/mail/views/account_rows.h"

#include "app/base/background_task.h"
#include "app/mail/mail_controller.h"
#include "app/mail/views/mail_room_parts.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::mail {

namespace glyph = ui::glyph;

AccountRows::AccountRows(MailController& controller, std::function<void(QString)> showOutcome) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const Json& account : controller.accounts()) {
        const QString kind = json::memberText(account, "kind");
        // These two kinds get no row and so can't be disconnected from this list.
        if (kind == u"apple" || kind == u"gmail") continue;
        const QString id = json::memberText(account, "id");
        // Only the exact text "error" counts; a missing or different status is drawn as healthy.
        const bool error = json::member(account, "status") == Json("error");
        auto* row = new QHBoxLayout;
        // Without the icon font the row simply starts with its text.
        if (!ui::materialIconFamily().isEmpty())
            row->addWidget(
                ui::glyphLabel(error ? glyph::kError : glyph::kMarkEmailRead,
                               {.size = 18, .colour = error ? kRoomOrange : kRoomGreen, .picture = true}, this),
                0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(new OneLine(json::memberText(account, "email"), this));
        text->addWidget(ui::label(error ? json::memberText(account, "error") : kind.toUpper(),
                                  {.colour = error ? kRoomOrange : kRoomGrey}, this));
        row->addLayout(text, 1);
        QPushButton* disconnect =
            ui::button(QStringLiteral("Disconnect"),
                       {.name = QStringLiteral("mail-disconnect-") + id, .pointingHand = false}, this);
        // Copies id and showOutcome, which are gone by the time of a click, but refers to the
        // controller, which must outlive this widget and any removal still running.
        connect(disconnect, &QPushButton::clicked, this, [&controller, id, showOutcome] {
            // The coroutine lambda captures nothing: parameters live in the coroutine's frame,
            // while captures would vanish with the temporary lambda at its first suspension.
            runInBackground(
                [](std::function<void(QString)> show, MailController& mail, QString accountId) -> QCoro::Task<void> {
                    const QString said = co_await mail.removeAccount(accountId);
                    show(said);
                }(showOutcome, controller, id),
                QStringLiteral("mail disconnect"));
        });
        row->addWidget(disconnect, 0, Qt::AlignTop);
        column->addLayout(row);
    }
}

}  // namespace zivo::mail
