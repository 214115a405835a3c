/*
 * Builds the desktop mail card in one pass from what the controller and the permission gate say at
 * that moment; nothing here updates a card later. The constructor stops early twice: with one grey
 * line when no interpreter answers, and after the main switch when desktop mail is off. What the
 * user does leaves through MailRoomCalls: `run` for the main switch, `save` for the start setting,
 * and `redraw` once a permission request has come back.
 */
#include "app/mail/views/desktop_mail_card.h"

#include "app/base/background_task.h"
#include "app/mail/mail_controller.h"
#include "app/mail/mail_room_rules.h"
#include "app/permissions/permission_gate.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/switch_row.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::mail {

namespace glyph = ui::glyph;

DesktopMailCard::DesktopMailCard(MailController& controller, permissions::PermissionGate& gate, bool busy,
                                 MailRoomCalls calls) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Desktop mail is offered only where a mail interpreter answers for it.
    if (!controller.desktopMailAnswers()) {
        column->addWidget(
            ui::label(QStringLiteral("Desktop mail isn’t offered: no mail program on this computer answers "
                                     "Zivo. Connect Gmail, Outlook or IMAP below."),
                      {.colour = kRoomGrey, .name = QStringLiteral("mail-apple-none")}, this));
        return;
    }
    const bool on = controller.desktopMailEnabled();
    auto* desktopMailRow = new ui::SwitchRow(QStringLiteral("Desktop mail · works now"),
                                             QStringLiteral("Reads every account in your desktop mail program: "
                                                            "Gmail, Outlook, iCloud, Exchange…"),
                                             on, {.name = QStringLiteral("mail-apple"), .spacing = 8}, this);
    column->addWidget(desktopMailRow);
    QAbstractButton* desktopMail = desktopMailRow->control();
    desktopMail->setEnabled(!busy);
    // The switch got its state before this connection, so building the card does not call
    // setDesktopMail. `run` is copied into the handler because `calls` ends with the constructor.
    connect(desktopMail, &QAbstractButton::toggled, this, [&controller, run = calls.run](bool now) {
        run([&controller, now] { return controller.setDesktopMail(now); }, std::nullopt);
    });
    if (!on) return;

    const auto& snapshot = gate.currentSnapshot();
    // Until the gate has a snapshot the state is “unknown”, and mailAccessOf picks the line and
    // the button for it as for the other states.
    const QString state = snapshot ? snapshot->state(permissions::ZivoPermission::mail) : QStringLiteral("unknown");
    const MailAccess access = mailAccessOf(state);
    auto* row = new QHBoxLayout;
    const bool granted = state == u"granted";
    // Without the icon font the row goes without its picture, and the access line alone tells the
    // state.
    if (!ui::materialIconFamily().isEmpty())
        row->addWidget(ui::glyphLabel(granted ? glyph::kCheckCircle : glyph::kLock,
                                      {.size = 16, .colour = granted ? kRoomGreen : kRoomGrey, .picture = true}, this));
    row->addWidget(ui::label(access.line, {.name = QStringLiteral("mail-access")}, this), 1);
    if (access.button != MailAccessButton::none) {
        const bool settings = access.button == MailAccessButton::openSettings;
        QPushButton* button = ui::button(settings ? QStringLiteral("Open Settings") : QStringLiteral("Allow"),
                                         {.name = QStringLiteral("mail-allow"), .pointingHand = false}, this);
        connect(button, &QPushButton::clicked, this, [&gate, settings, redraw = calls.redraw] {
            // The coroutine takes what it needs as parameters: those live in its frame, while a
            // lambda's captures would end with the temporary lambda at the first suspension. It
            // holds no pointer to the card, so it can finish after the card is gone; the gate is
            // held by reference and must outlive it.
            runInBackground(
                [](std::function<void()> redrawRoom, permissions::PermissionGate& permissionGate,
                   bool openSettings) -> QCoro::Task<void> {
                    if (openSettings)
                        co_await permissionGate.openSettings(permissions::ZivoPermission::mail);
                    else
                        co_await permissionGate.allow(permissions::ZivoPermission::mail);
                    redrawRoom();
                }(redraw, gate, settings),
                QStringLiteral("desktop mail access"));
        });
        row->addWidget(button);
    }
    column->addLayout(row);
    auto* launch = new ui::SwitchRow(QStringLiteral("Start desktop mail in the background when needed"), {},
                                     json::memberIsTrue(controller.settings(), "apple_launch"),
                                     {.name = QStringLiteral("mail-apple-launch"), .spacing = 8}, this);
    column->addWidget(launch);
    connect(launch->control(), &QAbstractButton::toggled, this,
            [save = calls.save](bool now) { save(change("apple_launch", now)); });
    if (const auto error = controller.desktopMailError())
        column->addWidget(ui::label(*error, {.colour = kRoomOrange, .name = QStringLiteral("mail-apple-error")}, this));
}

}  // namespace zivo::mail
