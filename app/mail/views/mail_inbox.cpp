/*
 * Turns the controller's current mail lists into widgets, once, in the constructor. It doesn't
 * listen for changes: the room throws it away and builds another whenever something changes, so
 * state that must last goes out through the callbacks in Inputs. Buttons carry a mail's key, and
 * with it they ask the controller to learn a verdict or open the mail, or the room to read it
 * aloud. No click moves a tile or row here; the next build shows the result.
 */
#include "app/mail/views/mail_inbox.h"

#include "app/base/background_task.h"
#include "app/mail/mail_controller.h"
#include "app/mail/mail_room_rules.h"
#include "app/mail/mail_rules.h"
#include "app/mail/views/mail_room_parts.h"
#include "app/ui/button.h"
#include "app/ui/chip.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::mail {

namespace glyph = ui::glyph;

MailInbox::MailInbox(Inputs inputs) : inputs_(std::move(inputs)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Button lambdas below capture this by reference, which binds to the controller itself and not
    // to this local name, so they stay valid after the constructor returns. The controller must
    // outlive the inbox and the tasks it starts.
    MailController& controller = inputs_.controller;
    const std::optional<QString>& filter = inputs_.filter;
    const Json accounts = controller.accounts();
    const Json sources = mailSources(accounts, controller.desktopMailEnabled());
    // With no source or a single one there is nothing to choose between, so the filter chips and
    // the account dots on the tiles are both left out.
    const bool several = sources.size() >= 2;
    // Both headings count these filtered lists: when 2 of 7 important mails pass the filter, the
    // first one reads "Important (2)".
    const Json important = shownMails(controller.important(), filter);
    const Json hidden = shownMails(controller.hidden(), filter);

    column->addWidget(ui::label(QStringLiteral("Important (") + QString::number(important.size()) + u')',
                                {.pixelSize = 15, .weight = QFont::Bold}, this));
    if (several) {
        auto* chips = new ui::WrapLayout(nullptr, 6);
        QPushButton* all =
            ui::chip(QStringLiteral("All"), {.name = QStringLiteral("mail-filter-all"), .chosen = !filter}, this);
        // The room answers by replacing this inbox while the click is still being handled. It
        // works because the old inbox is deleted later, from the event loop, and not during the
        // call.
        connect(all, &QPushButton::clicked, this, [this] { inputs_.choose(std::nullopt); });
        chips->addWidget(all);
        for (const Json& source : sources) {
            const QString id = json::memberText(source, "id");
            const QString label = accountLabel(accounts, id);
            // The chip is made without text because eliding needs its own font metrics. An empty
            // filter equals no id, so then "All" alone is marked as chosen.
            QPushButton* chip =
                ui::chip(QString(), {.name = QStringLiteral("mail-filter-") + id, .chosen = filter == id}, this);
            chip->setText(chip->fontMetrics().elidedText(label.simplified(), Qt::ElideRight, 150));
            // The visible text may be cut at 150 pixels, so screen readers get the whole label.
            chip->setAccessibleName(label);
            chip->setToolTip(accountTip(accounts, id));
            QPixmap dot(10, 10);
            dot.fill(Qt::transparent);
            {
                // The inner block ends the painter, so the pixmap is finished before QIcon takes
                // its copy. The circle is 8 wide in a 10-pixel square, which leaves a pixel on
                // each side for the smoothed edge.
                QPainter painter(&dot);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(accountColor(accounts, id));
                painter.drawEllipse(QRectF(1, 1, 8, 8));
            }
            chip->setIcon(QIcon(dot));
            connect(chip, &QPushButton::clicked, this, [this, id] { inputs_.choose(id); });
            chips->addWidget(chip);
        }
        column->addLayout(chips);
    }
    if (important.empty())
        column->addWidget(ui::label(QStringLiteral("Nothing important right now."),
                                    {.colour = kRoomGrey, .name = QStringLiteral("mail-nothing")}, this));
    for (const Json& mail : important) column->addWidget(mailTile(mail, accounts, several));

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 0, 0, 0);
    for (const Json& mail : hidden) {
        // Copied into the click handler by value, since the mail it comes from belongs to a list
        // that ends with the constructor.
        const QString key = json::memberText(mail, "key");
        auto* row = new QHBoxLayout;
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(new OneLine(json::memberText(mail, "from_name"), list));
        auto* subject = new OneLine(json::memberText(mail, "subject"), list);
        subject->setStyleSheet(QStringLiteral("color: %1").arg(kRoomGrey.name()));
        text->addWidget(subject);
        row->addLayout(text, 1);
        QPushButton* keep = ui::button(QStringLiteral("Important"),
                                       {.name = QStringLiteral("mail-important-") + key, .pointingHand = false}, list);
        connect(keep, &QPushButton::clicked, this,
                [&controller, key] { runInBackground(controller.teach(key, true), QStringLiteral("mail verdict")); });
        row->addWidget(keep);
        rows->addLayout(row);
    }
    auto* promotions = new QWidget;
    // The open state is passed in and reported back because this widget doesn't live long enough
    // to keep it: without that, new mail would fold the list up again.
    makeCollapsible(promotions, QStringLiteral("Hidden promotions (") + QString::number(hidden.size()) + u')', {},
                    QStringLiteral("mail-hidden"), list, inputs_.hiddenOpen, inputs_.hiddenToggled);
    column->addWidget(promotions);
}

// Builds one important mail: dots on the left, then a column with the sender, the summary or
// subject, the reason and the buttons. The tile has no parent at first; the caller's layout adopts
// it. `dots` is set when there are several sources, so the account colour tells something.
QWidget* MailInbox::mailTile(const Json& mail, const Json& accounts, bool dots) {
    MailController& controller = inputs_.controller;
    const QString key = json::memberText(mail, "key");
    const bool unread = json::memberIsTrue(mail, "unread");
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("mail-") + key);
    // The room's style sheet selects frames by this property; without it the tile has no
    // background.
    tile->setProperty("tile", true);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 8, 6, 8);
    row->setSpacing(8);
    // Read mail gets the widget as well, with an invalid colour, so tiles begin with the same item
    // whether read or not.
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
    // The summary may be missing, not a string, or blank. A summary of two spaces trims to
    // nothing, so the subject is shown instead.
    const bool hasSummary = summary.is_string() && !json::toQString(summary).trimmed().isEmpty();
    text->addWidget(
        ui::label(hasSummary ? json::toQString(summary) : json::memberText(mail, "subject"), {.mostLines = 2}, tile));
    const QString reason = json::memberText(mail, "reason");
    if (!reason.isEmpty()) {
        auto* why = new OneLine(QStringLiteral("Why: ") + reason, tile);
        why->setStyleSheet(QStringLiteral("color: %1").arg(kRoomGrey.name()));
        text->addWidget(why);
    }
    row->addLayout(text, 1);
    auto* actions = new ui::WrapLayout(nullptr, 6);
    text->addLayout(actions);

    QToolButton* read = new ui::IconButton(glyph::kVolumeUp, QStringLiteral("Read it to me"), {.flat = true}, tile);
    read->setObjectName(QStringLiteral("mail-read-") + key);
    connect(read, &QToolButton::clicked, this, [this, key] {
        // The reader is optional: the room passes on whatever callback it was given, which may be
        // empty.
        if (inputs_.read) inputs_.read(key);
    });
    actions->addWidget(read);
    QToolButton* open = new ui::IconButton(glyph::kOpenInNew, QStringLiteral("Open"), {.flat = true}, tile);
    open->setObjectName(QStringLiteral("mail-open-") + key);
    // The coroutine lambda takes the controller and request as parameters and captures nothing.
    // The lambda object is gone once this statement ends, while parameters live on in the
    // coroutine's frame; a capture would dangle after the first wait.
    connect(open, &QToolButton::clicked, this, [&controller, key] {
        // What the host could not open is no news here: the controller keeps
        // the desktop mail program's error line.
        runInBackground(
            [](MailController& mailController, Json request) -> QCoro::Task<void> {
                // One try covers both waits: when act() throws there is no answer to run, so
                // runNative() is skipped, and the exception ends here.
                try {
                    const Json answer = co_await mailController.act(std::move(request));
                    co_await mailController.runNative(answer);
                } catch (...) {
                }
            }(controller, Json{{"op", "open"}, {"key", json::fromQString(key)}}),
            QStringLiteral("mail open"));
    });
    actions->addWidget(open);
    QPushButton* notImportant =
        ui::button(QStringLiteral("Not important"),
                   {.name = QStringLiteral("mail-not-important-") + key, .pointingHand = false}, tile);
    connect(notImportant, &QPushButton::clicked, this,
            [&controller, key] { runInBackground(controller.teach(key, false), QStringLiteral("mail verdict")); });
    actions->addWidget(notImportant);
    return tile;
}

}  // namespace zivo::mail
