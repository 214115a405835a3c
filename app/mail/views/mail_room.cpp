/*
 * Lays out the mail room and keeps the state its parts can't: the busy flag, the last outcome, the
 * account filter and whether promotions are open. Changes in the controller or the permission gate
 * lead to redraw(), which builds the short-lived parts anew in fixed slots and only refreshes the
 * cards that hold typed text. The cards act through the shared calls_, whose run() wraps an action
 * in busy, wait and outcome. Background work can end after the room is gone, so it holds a
 * QPointer and checks it before touching members.
 */
#include "app/mail/views/mail_room.h"

#include "app/base/background_task.h"
#include "app/mail/mail_room_rules.h"
#include "app/mail/views/account_rows.h"
#include "app/mail/views/desktop_mail_card.h"
#include "app/mail/views/draft_card.h"
#include "app/mail/views/google_accounts_section.h"
#include "app/mail/views/imap_card.h"
#include "app/mail/views/mail_inbox.h"
#include "app/mail/views/mail_settings_card.h"
#include "app/mail/views/outlook_card.h"
#include "app/permissions/permission_gate.h"
#include "app/ui/button.h"
#include "app/ui/chip.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/switch_row.h"
#include "app/ui/time_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zivo::mail {

namespace {

// Replaces what a slot shows; the old part goes once the event loop is back,
// so a button may redraw the room from its own click.
void replace(QPointer<QWidget>& part, QVBoxLayout* slot, QWidget* next) {
    // Empty on the first redraw. The old part is hidden at once because it stays in the layout
    // until its delayed deletion, and would otherwise show beside the new one for a moment.
    if (part) {
        part->hide();
        part->deleteLater();
    }
    part = next;
    slot->addWidget(next);
}

// The layout is installed on the new widget right away, so buildTop() can find its parent through
// parentWidget().
QWidget* freshColumn(QVBoxLayout** layout) {
    auto* part = new QWidget;
    *layout = new QVBoxLayout(part);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(8);
    return part;
}

}  // namespace

MailRoom::MailRoom(Inputs inputs, QWidget* parent)
    : QWidget(parent),
      controller_(inputs.controller),
      gate_(inputs.gate),
      clock_(inputs.clock),
      onRead_(std::move(inputs.onRead)),
      onMessage_(std::move(inputs.onMessage)) {
    setObjectName(QStringLiteral("mail-room"));
    // A chosen chip and a switch that is on show the accent colour.
    setStyleSheet(
        ui::chipStyle() + ui::switchBoxStyleSheet() +
        QStringLiteral("QFrame[tile=\"true\"] { background: rgba(127, 127, 170, 0.13); border-radius: 10px; }"));
    askTime_ = [this](QTime current) { return ui::askTimeInDialog(this, QStringLiteral("Briefing time"), current); };
    // A card's work may call back after the room has closed; the callbacks that go through this
    // pointer then do nothing.
    const QPointer<MailRoom> self(this);
    // The entries are matched by position, so their order must follow the members of
    // MailRoomCalls.
    calls_ = MailRoomCalls{
        [this](MailAction action, std::optional<QString> done) { run(std::move(action), std::move(done)); },
        [this](Json changes) {
            // No success text is given, so a saved setting shows no outcome line, while a text
            // returned by saveSettings() does.
            run([this, changes = std::move(changes)]() { return controller_.saveSettings(changes); }, std::nullopt);
        },
        [self](QString text) {
            if (self) self->showOutcome(std::move(text));
        },
        [self](QString text) {
            if (self) self->message(text);
        },
        [self] {
            if (self) self->redraw();
        },
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("mail-column"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 16);
    column->setSpacing(10);
    scroll->setWidget(content);

    // A slot is an empty layout that holds a place in the column. A replaced part goes back into
    // its slot and so keeps its position among the lasting cards; added to the column directly it
    // would land at the end.
    const auto slot = [column] {
        auto* layout = new QVBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        column->addLayout(layout);
        return layout;
    };
    topSlot_ = slot();
    column->addSpacing(6);
    column->addWidget(ui::label(QStringLiteral("Connect mail"), {.pixelSize = 15, .weight = QFont::Bold}, content));
    desktopMailSlot_ = slot();
    // This section follows the controller by itself, so redraw() has no need to touch it.
    auto* gmail = new GoogleAccountsSection(controller_, calls_.showOutcome, content);
    gmail->setObjectName(QStringLiteral("mail-gmail"));
    column->addWidget(gmail);
    // Kept as a member and built just once, like the IMAP card below, so text the user is typing
    // isn't lost when the room redraws.
    outlook_ = new OutlookCard(controller_, calls_);
    column->addWidget(outlook_);
    imap_ = new ImapCard(controller_, calls_);
    column->addWidget(imap_);
    accountsSlot_ = slot();
    column->addSpacing(6);
    column->addWidget(ui::label(QStringLiteral("Settings"), {.pixelSize = 15, .weight = QFont::Bold}, content));
    settingsSlot_ = slot();
    column->addStretch(1);

    connect(&controller_, &MailController::changed, this, [this] { redraw(); });
    connect(&gate_, &permissions::PermissionGate::changed, this, [this] { redraw(); });
    // Must come after the slots and both lasting cards exist, since redraw() uses them without
    // checking.
    redraw();

    // The saved client ID fills the field once the first load is done,
    // unless the user typed one meanwhile.
    if (!controller_.loaded()) {
        // The room pointer is a parameter, so the coroutine's frame keeps its own copy. The
        // controller is a reference and has to outlive the load, even when the room doesn't.
        runInBackground(
            [](QPointer<MailRoom> room, MailController& mail) -> QCoro::Task<void> {
                co_await mail.load();
                if (room) room->outlook_->fillClientId();
            }(self, controller_),
            QStringLiteral("mail load"));
    }
    // Runs whenever a room is built, loaded controller or not; a change the gate reports comes
    // back through the connection above as a redraw.
    runInBackground(gate_.refresh(), QStringLiteral("permission refresh"));
}

MailRoom::~MailRoom() = default;

void MailRoom::message(const QString& text) {
    if (onMessage_) onMessage_(text);
}

void MailRoom::showOutcome(QString text) {
    outcome_ = std::move(text);
    redraw();
}

// Runs one action for any card. The busy flag is set, the old outcome dropped and the room redrawn
// before the work starts, so the buttons are already off while it waits. The action returns a text
// to show, or nothing when it has none; `done` is used in the second case. A connection that
// returns nothing shows "Connected.", one that returns a failure text shows that text, and nothing
// from both leaves no line.
void MailRoom::run(MailAction action, std::optional<QString> done) {
    busy_ = true;
    outcome_.reset();
    redraw();
    const QPointer<MailRoom> self(this);
    runInBackground(
        [](QPointer<MailRoom> room, MailAction work, std::optional<QString> silent) -> QCoro::Task<void> {
            // The action is a parameter of this coroutine, which keeps it and its captures alive
            // for the whole wait.
            const std::optional<QString> said = co_await work();
            if (!room) co_return;
            room->busy_ = false;
            room->outcome_ = said ? said : silent;
            room->redraw();
        }(self, std::move(action), std::move(done)),
        QStringLiteral("mail room action"));
}

void MailRoom::redraw() {
    // The sources may have changed since the user chose an account, so the filter is checked
    // against them first; buildTop() hands it to the new inbox.
    filter_ = keptFilter(filter_, mailSources(controller_.accounts(), controller_.desktopMailEnabled()));
    QVBoxLayout* layout = nullptr;
    QWidget* top = freshColumn(&layout);
    buildTop(layout);
    replace(top_, topSlot_, top);
    replace(desktopMail_, desktopMailSlot_, new DesktopMailCard(controller_, gate_, busy_, calls_));
    replace(accountRows_, accountsSlot_, new AccountRows(controller_, calls_.showOutcome));
    replace(settings_, settingsSlot_, new MailSettingsCard(controller_, calls_, [this](QTime current) {
                // The asker is looked up when the card asks, not when it is built, so one that was
                // swapped in later is used. With none set the answer is empty, as if no time was
                // chosen.
                return askTime_ ? askTime_(current) : std::nullopt;
            }));
    outlook_->refresh(busy_);
    imap_->refresh(busy_);
}

// Builds the part above "Connect mail": title and check button, status line, problem, outcome,
// draft and inbox. It reads the state and changes none while building; later clicks change it
// through the callbacks.
void MailRoom::buildTop(QVBoxLayout* column) {
    QWidget* parent = column->parentWidget();
    const bool connected = controller_.connected();

    auto* title = new QHBoxLayout;
    title->addWidget(ui::label(QStringLiteral("Mail"), {.pixelSize = 20, .weight = QFont::Bold}, parent));
    if (controller_.checking()) {
        auto* spinner = ui::label(QStringLiteral("Checking…"),
                                  {.colour = kRoomGrey, .name = QStringLiteral("mail-checking")}, parent);
        title->addWidget(spinner);
    } else {
        QPushButton* check = ui::button(QStringLiteral("Check now"),
                                        {.name = QStringLiteral("mail-check-now"),
                                         .glyph = ui::glyph::kRefresh,
                                         .iconSize = 16,
                                         .pointingHand = false},
                                        parent);
        connect(check, &QPushButton::clicked, this, [this] {
            // Asked again at the click: the button is there without a connection too, and then
            // does nothing.
            if (controller_.connected()) runInBackground(controller_.check(true), QStringLiteral("mail check"));
        });
        title->addWidget(check);
    }
    title->addStretch(1);
    column->addLayout(title);

    // The age of the last check is worked out when the room redraws; no timer here moves it on in
    // between.
    column->addWidget(ui::label(connected ? QStringLiteral("Only important mail. Checked ") +
                                                sinceText(controller_.lastFetch(), clock_.nowInstant()) + u'.'
                                          : QStringLiteral("Connect your mail. Zivo tells you only about important "
                                                           "mail, no promotions."),
                                {.colour = kRoomGrey, .name = QStringLiteral("mail-line")}, parent));
    // This line comes from the controller and lasts as long as its problem does. The outcome below
    // belongs to the room and goes when the next action starts, so both can show together.
    if (const auto& problem = controller_.problem())
        column->addWidget(ui::label(*problem, {.colour = kRoomOrange, .name = QStringLiteral("mail-problem")}, parent));
    if (outcome_)
        column->addWidget(
            ui::label(*outcome_, {.colour = kRoomPurple, .name = QStringLiteral("mail-outcome")}, parent));
    // Placed before the connection check, so a waiting draft is shown even when no mail is
    // connected.
    if (const auto draft = controller_.draft())
        column->addWidget(new DraftCard(*draft, controller_, busy_, calls_.message));
    if (connected) {
        // The values follow the order of the members of Inputs. Filter and open state go in as
        // copies, and the callbacks write changes back to the room; opening the promotions is only
        // remembered for the next inbox and causes no redraw.
        column->addWidget(new MailInbox(MailInbox::Inputs{
            controller_,
            filter_,
            hiddenOpen_,
            [this](std::optional<QString> chosen) {
                // Stored before the redraw, which builds the next inbox from it.
                filter_ = std::move(chosen);
                redraw();
            },
            [this](bool open) { hiddenOpen_ = open; },
            onRead_,
        }));
    }
}

}  // namespace zivo::mail
