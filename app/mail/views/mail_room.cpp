#include "app/mail/views/mail_room.h"

#include "app/base/background_task.h"
#include "app/mail/mail_room_rules.h"
#include "app/mail/mail_rules.h"
#include "app/mail/mail_settings.h"
#include "app/mail/views/google_accounts_section.h"
#include "app/permissions/permission_gate.h"
#include "app/ui/chip.h"
#include "app/ui/icon_button.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/section_card.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/switch_row.h"
#include "app/ui/time_dialog.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/wrap_layout.h"
#include "app/window/zivo_rounded_font.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::mail {

namespace {

namespace glyph = ui::glyph;

const QColor kRoomOrange = QColor::fromRgba(ui::colour::kDeepOrange);
const QColor kRoomGreen = QColor::fromRgba(ui::colour::kGreen);
const QColor kPurple = QColor::fromRgba(ui::colour::kAccentPurple);
const QColor kGrey = QColor::fromRgba(ui::colour::kSoftGrey);

// Where an own Microsoft client is registered, the address it sends the
// browser back to, and the first IMAP server offered.
const QString kEntraCentre = QStringLiteral("https://entra.microsoft.com");
const QString kLoopbackRedirect = QStringLiteral("http://localhost");
const QString kFirstImapServer = QStringLiteral("imap.mail.me.com");

QString family() {
    return window::materialIconFamily();
}

// Every text from outside (senders, subjects, summaries, reasons, bodies,
// addresses) is shown as it stands, never read as markup.
QLabel* plain(const QString& text, QWidget* parent, QColor colour = {}, const QString& name = {}) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    if (colour.isValid()) label->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QLabel* heading(const QString& text, QWidget* parent, int pixelSize = 15) {
    QLabel* label = plain(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// One line of text cut with an ellipsis to the width it gets; `text()` keeps
// the whole text.
class OneLine final : public QLabel {
public:
    OneLine(const QString& text, QWidget* parent, bool bold = false) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(text);
        if (bold) {
            QFont f = font();
            f.setBold(true);
            setFont(f);
        }
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QString shown = fontMetrics().elidedText(text().simplified(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
};

// At most two wrapped lines; what does not fit is cut.
QLabel* twoLines(const QString& text, QWidget* parent) {
    QLabel* label = plain(text, parent);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A filled circle, or the same space left empty.
class Dot final : public QWidget {
public:
    Dot(QColor colour, int side, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!colour_.isValid()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor colour_;
};

QPushButton* textButton(const QString& text, const QString& name, QWidget* parent, char16_t icon = 0) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    if (icon && !family().isEmpty())
        button->setIcon(ui::glyphIcon(family(), icon, button->palette().color(QPalette::ButtonText), 16));
    return button;
}

// A collapsed block: its title as a toggle, its subtitle, then its content
// while open.
QWidget* collapsible(const QString& title, const QString& subtitle, const QString& name, QWidget* content,
                     QLabel** subtitleLabel, bool open, std::function<void(bool)> toggled = {}) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* toggle = new QToolButton(block);
    toggle->setObjectName(name);
    toggle->setText(title);
    toggle->setCheckable(true);
    toggle->setChecked(open);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    toggle->setAutoRaise(true);
    // A long title is cut rather than widening a narrow room.
    toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont bold = toggle->font();
    bold.setBold(true);
    toggle->setFont(bold);
    column->addWidget(toggle);
    QLabel* sub = plain(subtitle, block, kGrey);
    sub->setVisible(!subtitle.isEmpty());
    column->addWidget(sub);
    if (subtitleLabel) *subtitleLabel = sub;
    content->setParent(block);
    content->setVisible(open);
    column->addWidget(content);
    QObject::connect(toggle, &QToolButton::toggled, block, [toggle, content, toggled](bool now) {
        toggle->setArrowType(now ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(now);
        if (toggled) toggled(now);
    });
    return block;
}

// Replaces what a slot shows; the old part goes once the event loop is back,
// so a button may redraw the room from its own click.
void replace(QPointer<QWidget>& part, QVBoxLayout* slot, QWidget* next) {
    if (part) {
        part->hide();
        part->deleteLater();
    }
    part = next;
    slot->addWidget(next);
}

QWidget* freshColumn(QVBoxLayout** layout) {
    auto* part = new QWidget;
    *layout = new QVBoxLayout(part);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(8);
    return part;
}

// One changed setting, built outside a coroutine.
Json change(const char* key, Json value) {
    Json out = Json::object();
    out[key] = std::move(value);
    return out;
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
        ui::chipStyle() + ui::switchRowStyle() +
        QStringLiteral("QFrame[tile=\"true\"] { background: rgba(127, 127, 170, 0.13); border-radius: 10px; }"));
    askTime_ = [this](QTime current) { return ui::askTimeInDialog(this, QStringLiteral("Briefing time"), current); };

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

    const auto slot = [column] {
        auto* layout = new QVBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        column->addLayout(layout);
        return layout;
    };
    topSlot_ = slot();
    column->addSpacing(6);
    column->addWidget(heading(QStringLiteral("Connect mail"), content));
    desktopMailSlot_ = slot();
    gmail_ = new GoogleAccountsSection(
        controller_, [this](QString text) { showOutcome(std::move(text)); }, content);
    gmail_->setObjectName(QStringLiteral("mail-gmail"));
    column->addWidget(gmail_);
    column->addWidget(buildOutlook());
    column->addWidget(buildImap());
    accountsSlot_ = slot();
    column->addSpacing(6);
    column->addWidget(heading(QStringLiteral("Settings"), content));
    settingsSlot_ = slot();
    column->addStretch(1);

    connect(&controller_, &MailController::changed, this, [this] { redraw(); });
    connect(&gate_, &permissions::PermissionGate::changed, this, [this] { redraw(); });
    redraw();

    // The saved client ID fills the field once the first load is done,
    // unless the user typed one meanwhile.
    if (!controller_.loaded()) {
        const QPointer<MailRoom> self(this);
        runInBackground(
            [](QPointer<MailRoom> room, MailController& mail) -> QCoro::Task<void> {
                co_await mail.load();
                if (room && room->microsoftIdField_->text().isEmpty())
                    room->microsoftIdField_->setText(json::memberText(mail.settings(), "microsoft_client_id"));
            }(self, controller_),
            QStringLiteral("mail load"));
    }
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

void MailRoom::run(Action action, std::optional<QString> done) {
    busy_ = true;
    outcome_.reset();
    redraw();
    const QPointer<MailRoom> self(this);
    runInBackground(
        [](QPointer<MailRoom> room, Action work, std::optional<QString> silent) -> QCoro::Task<void> {
            const std::optional<QString> said = co_await work();
            if (!room) co_return;
            room->busy_ = false;
            room->outcome_ = said ? said : silent;
            room->redraw();
        }(self, std::move(action), std::move(done)),
        QStringLiteral("mail room action"));
}

void MailRoom::save(Json changes) {
    run([this, changes = std::move(changes)]() { return controller_.saveSettings(changes); }, std::nullopt);
}

void MailRoom::redraw() {
    filter_ = keptFilter(filter_, mailSources(controller_.accounts(), controller_.desktopMailEnabled()));
    QVBoxLayout* layout = nullptr;
    QWidget* top = freshColumn(&layout);
    buildTop(layout);
    replace(top_, topSlot_, top);
    QWidget* desktopMail = freshColumn(&layout);
    buildDesktopMail(layout);
    replace(desktopMail_, desktopMailSlot_, desktopMail);
    QWidget* rows = freshColumn(&layout);
    buildAccountRows(layout);
    replace(accountRows_, accountsSlot_, rows);
    QWidget* settings = freshColumn(&layout);
    buildSettings(layout);
    replace(settings_, settingsSlot_, settings);
    refreshOutlook();
    imapConnect_->setEnabled(!busy_);
}

void MailRoom::buildTop(QVBoxLayout* column) {
    QWidget* parent = column->parentWidget();
    const bool connected = controller_.connected();

    auto* title = new QHBoxLayout;
    title->addWidget(heading(QStringLiteral("Mail"), parent, 20));
    if (controller_.checking()) {
        auto* spinner = plain(QStringLiteral("Checking…"), parent, kGrey, QStringLiteral("mail-checking"));
        title->addWidget(spinner);
    } else {
        QPushButton* check =
            textButton(QStringLiteral("Check now"), QStringLiteral("mail-check-now"), parent, glyph::kRefresh);
        connect(check, &QPushButton::clicked, this, [this] {
            if (controller_.connected()) runInBackground(controller_.check(true), QStringLiteral("mail check"));
        });
        title->addWidget(check);
    }
    title->addStretch(1);
    column->addLayout(title);

    column->addWidget(plain(connected ? QStringLiteral("Only important mail. Checked ") +
                                            sinceText(controller_.lastFetch(), clock_.nowInstant()) + u'.'
                                      : QStringLiteral("Connect your mail. Zivo tells you only about important "
                                                       "mail, no promotions."),
                            parent, kGrey, QStringLiteral("mail-line")));
    if (const auto& problem = controller_.problem())
        column->addWidget(plain(*problem, parent, kRoomOrange, QStringLiteral("mail-problem")));
    if (outcome_) column->addWidget(plain(*outcome_, parent, kPurple, QStringLiteral("mail-outcome")));
    if (const auto draft = controller_.draft()) column->addWidget(draftCard(*draft));
    if (connected) buildConnected(column);
}

void MailRoom::buildConnected(QVBoxLayout* column) {
    QWidget* parent = column->parentWidget();
    const Json accounts = controller_.accounts();
    const Json sources = mailSources(accounts, controller_.desktopMailEnabled());
    const bool several = sources.size() >= 2;
    const Json important = shownMails(controller_.important(), filter_);
    const Json hidden = shownMails(controller_.hidden(), filter_);

    column->addWidget(heading(QStringLiteral("Important (") + QString::number(important.size()) + u')', parent));
    if (several) {
        auto* chips = new ui::WrapLayout(nullptr, 6);
        QPushButton* all = ui::chip(QStringLiteral("All"), !filter_, parent);
        all->setObjectName(QStringLiteral("mail-filter-all"));
        connect(all, &QPushButton::clicked, this, [this] {
            filter_.reset();
            redraw();
        });
        chips->addWidget(all);
        for (const Json& source : sources) {
            const QString id = json::memberText(source, "id");
            const QString label = accountLabel(accounts, id);
            QPushButton* chip = ui::chip(QString(), filter_ == id, parent);
            chip->setObjectName(QStringLiteral("mail-filter-") + id);
            chip->setText(chip->fontMetrics().elidedText(label.simplified(), Qt::ElideRight, 150));
            chip->setAccessibleName(label);
            chip->setToolTip(accountTip(accounts, id));
            QPixmap dot(10, 10);
            dot.fill(Qt::transparent);
            {
                QPainter painter(&dot);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(accountColor(accounts, id));
                painter.drawEllipse(QRectF(1, 1, 8, 8));
            }
            chip->setIcon(QIcon(dot));
            connect(chip, &QPushButton::clicked, this, [this, id] {
                filter_ = id;
                redraw();
            });
            chips->addWidget(chip);
        }
        column->addLayout(chips);
    }
    if (important.empty())
        column->addWidget(
            plain(QStringLiteral("Nothing important right now."), parent, kGrey, QStringLiteral("mail-nothing")));
    for (const Json& mail : important) column->addWidget(mailTile(mail, accounts, several));

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 0, 0, 0);
    for (const Json& mail : hidden) {
        const QString key = json::memberText(mail, "key");
        auto* row = new QHBoxLayout;
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(new OneLine(json::memberText(mail, "from_name"), list));
        auto* subject = new OneLine(json::memberText(mail, "subject"), list);
        subject->setStyleSheet(QStringLiteral("color: %1").arg(kGrey.name()));
        text->addWidget(subject);
        row->addLayout(text, 1);
        QPushButton* keep = textButton(QStringLiteral("Important"), QStringLiteral("mail-important-") + key, list);
        connect(keep, &QPushButton::clicked, this,
                [this, key] { runInBackground(controller_.teach(key, true), QStringLiteral("mail verdict")); });
        row->addWidget(keep);
        rows->addLayout(row);
    }
    column->addWidget(collapsible(QStringLiteral("Hidden promotions (") + QString::number(hidden.size()) + u')', {},
                                  QStringLiteral("mail-hidden"), list, nullptr, hiddenOpen_,
                                  [this](bool open) { hiddenOpen_ = open; }));
}

QWidget* MailRoom::mailTile(const Json& mail, const Json& accounts, bool dots) {
    const QString key = json::memberText(mail, "key");
    const bool unread = json::memberIsTrue(mail, "unread");
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("mail-") + key);
    tile->setProperty("tile", true);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 8, 6, 8);
    row->setSpacing(8);
    row->addWidget(new Dot(unread ? kRoomGreen : QColor(), 8, tile), 0, Qt::AlignTop);
    const QString account = json::memberText(mail, "account");
    if (dots && !account.isEmpty()) {
        auto* dot = new Dot(accountColor(accounts, account), 10, tile);
        dot->setObjectName(QStringLiteral("mail-account-dot-") + account);
        dot->setToolTip(accountTip(accounts, account));
        row->addWidget(dot, 0, Qt::AlignTop);
    }
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(new OneLine(json::memberText(mail, "from_name"), tile, unread));
    const Json& summary = json::member(mail, "summary");
    const bool hasSummary = summary.is_string() && !json::toQString(summary).trimmed().isEmpty();
    text->addWidget(twoLines(hasSummary ? json::toQString(summary) : json::memberText(mail, "subject"), tile));
    const QString reason = json::memberText(mail, "reason");
    if (!reason.isEmpty()) {
        auto* why = new OneLine(QStringLiteral("Why: ") + reason, tile);
        why->setStyleSheet(QStringLiteral("color: %1").arg(kGrey.name()));
        text->addWidget(why);
    }
    row->addLayout(text, 1);
    auto* actions = new ui::WrapLayout(nullptr, 6);
    text->addLayout(actions);

    QToolButton* read = ui::iconButton(family(), glyph::kVolumeUp, QStringLiteral("Read it to me"), {}, tile);
    read->setObjectName(QStringLiteral("mail-read-") + key);
    connect(read, &QToolButton::clicked, this, [this, key] {
        if (onRead_) onRead_(key);
    });
    actions->addWidget(read);
    QToolButton* open = ui::iconButton(family(), glyph::kOpenInNew, QStringLiteral("Open"), {}, tile);
    open->setObjectName(QStringLiteral("mail-open-") + key);
    connect(open, &QToolButton::clicked, this, [this, key] {
        // What the host could not open is no news here: the controller keeps
        // the desktop mail program's error line.
        runInBackground(
            [](MailController& controller, Json request) -> QCoro::Task<void> {
                try {
                    const Json answer = co_await controller.act(std::move(request));
                    co_await controller.runNative(answer);
                } catch (...) {
                }
            }(controller_, Json{{"op", "open"}, {"key", json::fromQString(key)}}),
            QStringLiteral("mail open"));
    });
    actions->addWidget(open);
    QPushButton* notImportant =
        textButton(QStringLiteral("Not important"), QStringLiteral("mail-not-important-") + key, tile);
    connect(notImportant, &QPushButton::clicked, this,
            [this, key] { runInBackground(controller_.teach(key, false), QStringLiteral("mail verdict")); });
    actions->addWidget(notImportant);
    return tile;
}

QWidget* MailRoom::draftCard(const Json& draft) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("mail-draft"));
    ui::setCardFill(card, QStringLiteral("rgba(122, 98, 240, 0.13)"), 12);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    QLabel* to = plain(QStringLiteral("Reply to ") + json::memberText(draft, "to_name"), card);
    QFont bold = to->font();
    bold.setBold(true);
    to->setFont(bold);
    column->addWidget(to);
    column->addWidget(plain(json::memberText(draft, "subject"), card, kGrey));
    column->addWidget(plain(json::memberText(draft, "body"), card, {}, QStringLiteral("mail-draft-body")));
    const bool canSend = json::memberIsTrue(draft, "can_send");
    column->addWidget(plain(canSend ? QStringLiteral("Nothing is sent until you click Send or say “send it”.")
                                    : QStringLiteral("This account can’t send from Zivo. Open it in desktop mail and "
                                                     "send it there."),
                            card, kGrey));
    auto* buttons = new ui::WrapLayout(nullptr, 6);
    if (canSend) {
        QPushButton* send = textButton(QStringLiteral("Send"), QStringLiteral("mail-send"), card, glyph::kSend);
        send->setEnabled(!busy_);
        connect(send, &QPushButton::clicked, this, [this] {
            if (busy_) return;
            const QPointer<MailRoom> self(this);
            runInBackground(
                [](QPointer<MailRoom> room, MailController& mail) -> QCoro::Task<void> {
                    const QString said = co_await mail.send();
                    if (room) room->message(said);
                }(self, controller_),
                QStringLiteral("mail send"));
        });
        buttons->addWidget(send);
    }
    QPushButton* open = textButton(QStringLiteral("Open in desktop mail"), QStringLiteral("mail-draft-open"), card);
    open->setEnabled(!busy_);
    connect(open, &QPushButton::clicked, this, [this] {
        if (busy_) return;
        const QPointer<MailRoom> self(this);
        runInBackground(
            [](QPointer<MailRoom> room, MailController& mail) -> QCoro::Task<void> {
                const QString said = co_await mail.openDraftInMail();
                if (room) room->message(said);
            }(self, controller_),
            QStringLiteral("draft in desktop mail"));
    });
    buttons->addWidget(open);
    QPushButton* cancel = textButton(QStringLiteral("Cancel"), QStringLiteral("mail-draft-cancel"), card);
    connect(cancel, &QPushButton::clicked, this, [this] { controller_.cancelDraft(); });
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    return card;
}

void MailRoom::buildDesktopMail(QVBoxLayout* column) {
    QWidget* parent = column->parentWidget();
    // Desktop mail is offered only where a mail interpreter answers for it.
    if (!controller_.desktopMailAnswers()) {
        column->addWidget(plain(QStringLiteral("Desktop mail isn’t offered: no mail program on this computer answers "
                                               "Zivo. Connect Gmail, Outlook or IMAP below."),
                                parent, kGrey, QStringLiteral("mail-apple-none")));
        return;
    }
    const bool on = controller_.desktopMailEnabled();
    QCheckBox* desktopMail =
        ui::switchRow(QStringLiteral("Desktop mail · works now"),
                      QStringLiteral("Reads every account in your desktop mail program: Gmail, Outlook, "
                                     "iCloud, Exchange…"),
                      on, QStringLiteral("mail-apple"), column, parent);
    desktopMail->setEnabled(!busy_);
    connect(desktopMail, &QCheckBox::toggled, this,
            [this](bool now) { run([this, now] { return controller_.setDesktopMail(now); }, std::nullopt); });
    if (!on) return;

    const auto& snapshot = gate_.currentSnapshot();
    const QString state = snapshot ? snapshot->state(permissions::ZivoPermission::mail) : QStringLiteral("unknown");
    const MailAccess access = mailAccessOf(state);
    auto* row = new QHBoxLayout;
    const bool granted = state == u"granted";
    if (!family().isEmpty())
        row->addWidget(ui::glyphLabel(family(), granted ? glyph::kCheckCircle : glyph::kLock,
                                      granted ? kRoomGreen : kGrey, 16, parent));
    row->addWidget(plain(access.line, parent, {}, QStringLiteral("mail-access")), 1);
    if (access.button != MailAccessButton::none) {
        const bool settings = access.button == MailAccessButton::openSettings;
        QPushButton* button = textButton(settings ? QStringLiteral("Open Settings") : QStringLiteral("Allow"),
                                         QStringLiteral("mail-allow"), parent);
        connect(button, &QPushButton::clicked, this, [this, settings] {
            const QPointer<MailRoom> self(this);
            runInBackground(
                [](QPointer<MailRoom> room, permissions::PermissionGate& gate, bool openSettings) -> QCoro::Task<void> {
                    if (openSettings)
                        co_await gate.openSettings(permissions::ZivoPermission::mail);
                    else
                        co_await gate.allow(permissions::ZivoPermission::mail);
                    if (room) room->redraw();
                }(self, gate_, settings),
                QStringLiteral("desktop mail access"));
        });
        row->addWidget(button);
    }
    column->addLayout(row);
    QCheckBox* launch = ui::switchRow(QStringLiteral("Start desktop mail in the background when needed"), {},
                                      json::memberIsTrue(controller_.settings(), "apple_launch"),
                                      QStringLiteral("mail-apple-launch"), column, parent);
    connect(launch, &QCheckBox::toggled, this, [this](bool now) { save(change("apple_launch", now)); });
    if (const auto error = controller_.desktopMailError())
        column->addWidget(plain(*error, parent, kRoomOrange, QStringLiteral("mail-apple-error")));
}

QWidget* MailRoom::buildOutlook() {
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
        column->addWidget(plain(QString::number(i + 1) + QStringLiteral(". ") + steps[i], content));
    microsoftIdField_ = new QLineEdit(content);
    microsoftIdField_->setObjectName(QStringLiteral("mail-outlook-id"));
    microsoftIdField_->setPlaceholderText(QStringLiteral("Microsoft client ID"));
    microsoftIdField_->setText(json::memberText(controller_.settings(), "microsoft_client_id"));
    column->addWidget(microsoftIdField_);
    auto* buttons = new ui::WrapLayout(nullptr, 6);
    outlookSave_ = textButton(QStringLiteral("Save"), QStringLiteral("mail-outlook-save"), content);
    connect(outlookSave_, &QPushButton::clicked, this, [this] {
        if (busy_) return;
        const Json changes = change("microsoft_client_id", json::fromQString(microsoftIdField_->text().trimmed()));
        run([this, changes] { return controller_.saveSettings(changes); }, QStringLiteral("Saved."));
    });
    outlookSignIn_ = textButton(QStringLiteral("Sign in with Microsoft"), QStringLiteral("mail-outlook-signin"),
                                content, glyph::kLogin);
    connect(outlookSignIn_, &QPushButton::clicked, this, [this] {
        if (busy_) return;
        run([this] { return controller_.connectOAuth(QStringLiteral("outlook"), std::nullopt); },
            QStringLiteral("Connected."));
    });
    buttons->addWidget(outlookSave_);
    buttons->addWidget(outlookSignIn_);
    column->addLayout(buttons);
    outlookHint_ =
        plain(QStringLiteral("Save a client ID first. Zivo opens the sign-in page in your browser."), content, kGrey);
    column->addWidget(outlookHint_);
    return collapsible(QStringLiteral("Outlook / Microsoft 365 (direct)"), QString(), QStringLiteral("mail-outlook"),
                       content, &outlookSubtitle_, false);
}

void MailRoom::refreshOutlook() {
    const bool saved = !json::memberText(controller_.settings(), "microsoft_client_id").isEmpty();
    outlookSubtitle_->setText(saved ? QStringLiteral("Client ID saved. Click the button to sign in.")
                                    : QStringLiteral("Needs your own client ID (free, about 5 minutes)."));
    outlookSubtitle_->setVisible(true);
    outlookHint_->setVisible(!saved);
    outlookSave_->setEnabled(!busy_);
    outlookSignIn_->setEnabled(!busy_ && saved);
}

QWidget* MailRoom::buildImap() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        plain(QStringLiteral(
                  "Make an app password in your mail account’s security settings. Your normal password won’t work."),
              content));
    column->addWidget(
        plain(QStringLiteral("Outlook.com no longer allows passwords: use desktop mail or Sign in with Microsoft."),
              content, kGrey));
    auto* serverRow = new QHBoxLayout;
    serverField_ = new QLineEdit(kFirstImapServer, content);
    serverField_->setObjectName(QStringLiteral("mail-imap-server"));
    serverField_->setPlaceholderText(QStringLiteral("Server"));
    portField_ = new QLineEdit(QStringLiteral("993"), content);
    portField_->setObjectName(QStringLiteral("mail-imap-port"));
    portField_->setPlaceholderText(QStringLiteral("Port"));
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
    imapConnect_ = textButton(QStringLiteral("Connect"), QStringLiteral("mail-imap-connect"), content);
    connect(imapConnect_, &QPushButton::clicked, this, [this] {
        if (busy_) return;
        const QString server = serverField_->text().trimmed();
        const int port = portOf(portField_->text());
        const QString email = emailField_->text().trimmed();
        const QString password = passwordField_->text();
        const QPointer<MailRoom> self(this);
        run(
            [self, this, server, port, email, password]() -> QCoro::Task<std::optional<QString>> {
                const auto failure = co_await controller_.connectImap(server, port, email, password);
                if (!failure && self) self->passwordField_->clear();
                co_return failure;
            },
            QStringLiteral("Connected."));
    });
    column->addWidget(imapConnect_, 0, Qt::AlignLeft);
    return collapsible(QStringLiteral("Other mail (IMAP + app password)"),
                       QStringLiteral("iCloud, Yahoo, Gmail and others."), QStringLiteral("mail-imap"), content,
                       nullptr, false);
}

void MailRoom::buildAccountRows(QVBoxLayout* column) {
    QWidget* parent = column->parentWidget();
    for (const Json& account : controller_.accounts()) {
        const QString kind = json::memberText(account, "kind");
        if (kind == u"apple" || kind == u"gmail") continue;
        const QString id = json::memberText(account, "id");
        const bool error = json::member(account, "status") == Json("error");
        auto* row = new QHBoxLayout;
        if (!family().isEmpty())
            row->addWidget(ui::glyphLabel(family(), error ? glyph::kError : glyph::kMarkEmailRead,
                                          error ? kRoomOrange : kRoomGreen, 18, parent),
                           0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(new OneLine(json::memberText(account, "email"), parent));
        text->addWidget(
            plain(error ? json::memberText(account, "error") : kind.toUpper(), parent, error ? kRoomOrange : kGrey));
        row->addLayout(text, 1);
        QPushButton* disconnect =
            textButton(QStringLiteral("Disconnect"), QStringLiteral("mail-disconnect-") + id, parent);
        connect(disconnect, &QPushButton::clicked, this, [this, id] {
            const QPointer<MailRoom> self(this);
            runInBackground(
                [](QPointer<MailRoom> room, MailController& mail, QString accountId) -> QCoro::Task<void> {
                    const QString said = co_await mail.removeAccount(accountId);
                    if (room) room->showOutcome(said);
                }(self, controller_, id),
                QStringLiteral("mail disconnect"));
        });
        row->addWidget(disconnect, 0, Qt::AlignTop);
        column->addLayout(row);
    }
}

void MailRoom::buildSettings(QVBoxLayout* column) {
    QWidget* parent = column->parentWidget();
    const Json state = controller_.state();
    const Json settings = controller_.settings();
    const Json& privacy = json::member(state, "privacy");
    QCheckBox* ai = ui::switchRow(
        QStringLiteral("Use AI to sort mail"),
        privacy.is_string() ? json::toQString(privacy)
                            : QStringLiteral("Zivo sends the sender, subject and first lines of new mail to OpenAI "
                                             "to sort it."),
        json::member(settings, "use_ai") != Json(false), QStringLiteral("mail-use-ai"), column, parent);
    connect(ai, &QCheckBox::toggled, this, [this](bool now) { save(change("use_ai", now)); });
    column->addWidget(plain(aiSortedLine(state), parent, kGrey, QStringLiteral("mail-ai-line")));

    const auto chipRow = [&](const QString& title, const int* begin, const int* end, int current, const char* key,
                             const QString& unit, const QString& prefix) {
        auto* row = new ui::WrapLayout(nullptr, 6);
        QLabel* label = plain(title, parent);
        label->setWordWrap(false);
        label->setMinimumHeight(label->sizeHint().height() + 14);
        row->addWidget(label);
        for (const int* choice = begin; choice != end; ++choice) {
            const int value = *choice;
            QPushButton* chip = ui::chip(QString::number(value) + unit, value == current, parent);
            chip->setObjectName(prefix + QString::number(value));
            connect(chip, &QPushButton::clicked, this, [this, key, value] { save(change(key, value)); });
            row->addWidget(chip);
        }
        column->addLayout(row);
    };
    chipRow(QStringLiteral("AI limit a day:"), std::begin(kAiCaps), std::end(kAiCaps),
            wholeSetting(settings, "ai_daily_cap", 150), "ai_daily_cap", QString(), QStringLiteral("mail-cap-"));
    chipRow(QStringLiteral("Check every:"), std::begin(kPollChoices), std::end(kPollChoices),
            wholeSetting(settings, "poll_minutes", 3), "poll_minutes", QStringLiteral(" min"),
            QStringLiteral("mail-poll-"));

    QCheckBox* notify =
        ui::switchRow(QStringLiteral("Buddy tells me about important mail"),
                      QStringLiteral("Never during quiet hours. Mute keeps him silent."),
                      json::member(settings, "notify") != Json(false), QStringLiteral("mail-notify"), column, parent);
    connect(notify, &QCheckBox::toggled, this, [this](bool now) { save(change("notify", now)); });

    const Json& timeValue = json::member(settings, "briefing_time");
    const QString time = timeValue.is_string() ? json::toQString(timeValue) : QStringLiteral("08:30");
    auto* briefingRow = new QHBoxLayout;
    auto* briefingColumn = new QVBoxLayout;
    QCheckBox* briefing = ui::switchRow(
        QStringLiteral("Morning mail briefing"), QStringLiteral("Zivo sums up your mail at ") + time + u'.',
        json::memberIsTrue(settings, "briefing"), QStringLiteral("mail-briefing"), briefingColumn, parent);
    connect(briefing, &QCheckBox::toggled, this, [this](bool now) { save(change("briefing", now)); });
    briefingRow->addLayout(briefingColumn, 1);
    QPushButton* pick = textButton(QStringLiteral("Time"), QStringLiteral("mail-briefing-time"), parent);
    connect(pick, &QPushButton::clicked, this, [this, time] {
        const BriefingClock clock = briefingClockOf(json::fromQString(time));
        QTime current(clock.hour, clock.minute);
        if (!current.isValid()) current = QTime(8, 30);
        const auto chosen = askTime_ ? askTime_(current) : std::nullopt;
        if (chosen) save(change("briefing_time", json::fromQString(chosen->toString(QStringLiteral("HH:mm")))));
    });
    briefingRow->addWidget(pick, 0, Qt::AlignTop);
    column->addLayout(briefingRow);
}

}  // namespace zivo::mail
