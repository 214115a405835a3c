/*
 * Draws the day's points in their groups, with a header that can update or copy the report. The
 * card is a snapshot: it reads the controller once while it is built, and its buttons change
 * nothing on the card itself but call the controller or the room, which then builds a new card.
 * Work that has to wait runs in coroutines holding their own copies of the point and the alive
 * flag, since the card may be deleted before they finish. The services are only referenced and
 * belong to the room, so the flag is tested before they are used after a wait.
 */
#include "app/memory/views/memory_points_card.h"

#include "app/base/background_task.h"
#include "app/memory/memory_wording.h"
#include "app/ui/button.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/line_up.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/wrap_layout.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zivo::memory {

namespace {

using namespace room;

constexpr QRgb kRed = 0xFFE5484D;

// Kinds without a sign of their own share the info sign, so a new kind still gets a picture.
char16_t kindGlyph(const QString& kind) {
    if (kind == u"task") return ui::glyph::kCheckedBox;
    if (kind == u"decision") return ui::glyph::kGavel;
    if (kind == u"date") return ui::glyph::kEvent;
    if (kind == u"promise") return ui::glyph::kHandshake;
    if (kind == u"idea") return ui::glyph::kBulb;
    return ui::glyph::kInfo;
}

// Grey covers low as well as values that are not known, so an odd importance never looks pressing.
QColor importanceColour(const QString& importance) {
    if (importance == u"high") return QColor::fromRgba(kRed);
    if (importance == u"medium") return QColor::fromRgba(ui::colour::kOrange);
    return QColor::fromRgba(ui::colour::kGrey);
}

// An icon of 0 means no picture, only the text.
QWidget* smallChip(char16_t icon, const QString& label, QColor colour) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(3);
    if (icon) layout->addWidget(ui::glyphLabel(icon, {.size = 13, .colour = colour, .picture = true}));
    layout->addWidget(ui::label(label, {.pixelSize = 11, .colour = colour, .rounded = true}));
    return holder;
}

// Hands the point to the room's reminder service and shows its answer as a notice. The point and
// the flag are taken by value because the card that started this may be replaced during the wait.
QCoro::Task<void> remind(const MemoryRoomServices& services, MemoryItem item, std::shared_ptr<bool> alive) {
    if (!services.onRemind) co_return;
    const QString message = co_await services.onRemind(std::move(item));
    // The order of the two tests matters: the services live in the room, so even looking at
    // onNotice is allowed only once the flag says the room is still there.
    if (*alive && services.onNotice) services.onNotice(message);
}

// The controller makes the report; what comes back is a line for the user, shown on the same
// condition as in remind().
QCoro::Task<void> updateReport(const MemoryRoomServices& services, std::shared_ptr<bool> alive) {
    const QString line = co_await services.controller.report();
    if (*alive && services.onNotice) services.onNotice(line);
}

}  // namespace

// Keeps a reference to the services, so the card must not outlive their owner, but its own copies
// of the flag and the callback. openWords is only read while the rows are built and is not kept.
MemoryPointsCard::MemoryPointsCard(const MemoryRoomServices& services, std::shared_ptr<bool> roomAlive,
                                   const QSet<qint64>& openWords, std::function<void(qint64 id)> onToggleWords,
                                   QWidget* parent)
    : GlassCard(parent),
      services_(services),
      roomAlive_(std::move(roomAlive)),
      onToggleWords_(std::move(onToggleWords)) {
    MemoryController& c = services_.controller;
    const MemoryState s = c.state();
    QVBoxLayout* layout = column();
    // Used in the title for other days and in the heading of the copied report for today too: the
    // card says "Important today" where the copy says "Important · Today".
    const QString dayTitle = memoryDayTitle(c.day(), c.today());
    const QString title =
        c.viewingToday() ? QStringLiteral("Important today") : QStringLiteral("Important · ") + dayTitle;
    // While a report runs, the button gives up its glyph and the spinner stands before it.
    auto* update = ui::button(QStringLiteral("Update now"), {.kind = ui::ButtonKind::text,
                                                             .name = QStringLiteral("memory-update"),
                                                             .glyph = c.reporting() ? char16_t(0) : ui::glyph::kRefresh,
                                                             .iconColour = QColor::fromRgba(ui::colour::kAccentPurple),
                                                             .textIsName = true});
    // Blocks a second report while one runs, and any report while the AI is turned off.
    update->setEnabled(!c.reporting() && s.useAi);
    connect(update, &QPushButton::clicked, this,
            [this] { runInBackground(updateReport(services_, roomAlive_), QStringLiteral("memory report")); });
    QWidget* spinner = nullptr;
    if (c.reporting()) {
        auto* ring = new QProgressBar;
        ring->setObjectName(QStringLiteral("memory-update-progress"));
        // Equal minimum and maximum make Qt draw a busy bar without a percentage, as the length of
        // a report is not known.
        ring->setRange(0, 0);
        ring->setFixedSize(16, 16);
        ring->setTextVisible(false);
        spinner = ring;
    }
    auto* copy = ui::button(QStringLiteral("Copy report"), {.kind = ui::ButtonKind::text,
                                                            .name = QStringLiteral("memory-copy"),
                                                            .glyph = ui::glyph::kCopy,
                                                            .iconColour = QColor::fromRgba(ui::colour::kAccentPurple),
                                                            .textIsName = true});
    // The points are fetched at the click, so the copy holds what the controller has then; the day
    // in the heading is the one from when the card was built.
    connect(copy, &QPushButton::clicked, this, [this, dayTitle] {
        QApplication::clipboard()->setText(
            memoryReportText(services_.controller.items(), QStringLiteral("Important · ") + dayTitle));
        if (services_.onNotice) services_.onNotice(QStringLiteral("Report copied."));
    });
    // The buttons go under the title in a narrow room, rather than widening it.
    auto* header = new QWidget;
    auto* headerLayout = new ui::WrapLayout(header);
    headerLayout->setTrailingAtEnd(true);
    headerLayout->addWidget(ui::label(title, {.pixelSize = 15, .weight = QFont::Bold, .rounded = true}));
    if (spinner) headerLayout->addWidget(spinner);
    headerLayout->addWidget(update);
    headerLayout->addWidget(copy);
    layout->addWidget(header);

    // An empty result does not have to mean an empty list: points of an unknown kind are left out
    // by the grouping and get no row.
    const auto groups = groupMemoryItems(c.items());
    if (groups.empty()) {
        QString empty;
        // The turned-off AI explains the emptiness better than the day does, so it is tested
        // first. Points that already exist are still shown with the AI off, because this is
        // reached only without groups.
        if (!s.useAi)
            empty = QStringLiteral("The AI report is off. See what Zivo heard in “What I heard”.");
        else
            empty = c.viewingToday() ? QStringLiteral("Nothing important yet. Zivo looks at new text every 10 minutes.")
                                     : QStringLiteral("Nothing important that day.");
        layout->addWidget(ui::label(empty, {.pixelSize = 12,
                                            .colour = QColor::fromRgba(ui::colour::kGrey),
                                            .name = QStringLiteral("memory-empty"),
                                            .rounded = true}));
        return;
    }
    const QColor purple = QColor::fromRgba(ui::colour::kAccentPurple);
    for (const auto& [kind, items] : groups) {
        layout->addWidget(
            ui::row({ui::glyphLabel(kindGlyph(kind), {.size = 16, .colour = purple, .picture = true}),
                     ui::label(memoryKindTitle(kind),
                               {.pixelSize = 13, .weight = QFont::DemiBold, .colour = purple, .rounded = true})}));
        // Which rows are open is looked up by id, so a row stays open when the card is rebuilt or
        // the points change order.
        for (const MemoryItem& item : items) layout->addWidget(pointRow(item, openWords.contains(item.id())));
    }
}

// Builds one point: the line with its buttons, the chips below and, when open, the box with the
// words it came from. The ids in the object names keep the widgets of different rows apart.
QWidget* MemoryPointsCard::pointRow(const MemoryItem& item, bool open) {
    MemoryController& c = services_.controller;
    const qint64 id = item.id();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("memory-item-%1").arg(id));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(3);
    const QColor colour = importanceColour(item.importance());
    QLabel* words = ui::label(
        item.text(),
        {.pixelSize = 13, .colour = item.done() ? QColor::fromRgba(ui::colour::kGrey) : QColor(), .rounded = true});
    // A done point stays in the list, struck through and grey, so that it can be opened again.
    if (item.done()) {
        QFont struck = words->font();
        struck.setStrikeOut(true);
        words->setFont(struck);
    }
    QToolButton* done = item.done() ? new ui::IconButton(ui::glyph::kCheckCircle, QStringLiteral("Not done"),
                                                         {.flat = true, .colour = QColor::fromRgba(ui::colour::kGreen)})
                                    : new ui::IconButton(ui::glyph::kNotDone, QStringLiteral("Done"),
                                                         {.flat = true, .colour = QColor::fromRgba(ui::colour::kGrey)});
    done->setObjectName(QStringLiteral("memory-item-%1-done").arg(id));
    // The item is copied into the handler, since the reference belongs to a list that is gone
    // after the constructor. The new status follows from that copy: a done point goes back to
    // "open", otherwise it becomes "done".
    connect(done, &QToolButton::clicked, this, [this, item] {
        runInBackground(
            services_.controller.setStatus(item, item.done() ? QStringLiteral("open") : QStringLiteral("done")),
            QStringLiteral("memory point"));
    });
    QToolButton* reminder = new ui::IconButton(ui::glyph::kAlarm, QStringLiteral("Make a reminder"),
                                               {.flat = true, .colour = QColor::fromRgba(ui::colour::kGrey)});
    reminder->setObjectName(QStringLiteral("memory-item-%1-remind").arg(id));
    // remind() gets copies of the item and the flag, so it can finish even when a rebuild has
    // deleted this row.
    connect(reminder, &QToolButton::clicked, this,
            [this, item] { runInBackground(remind(services_, item, roomAlive_), QStringLiteral("memory reminder")); });
    QToolButton* remove = new ui::IconButton(ui::glyph::kClose, QStringLiteral("Remove"),
                                             {.flat = true, .colour = QColor::fromRgba(ui::colour::kGrey)});
    remove->setObjectName(QStringLiteral("memory-item-%1-remove").arg(id));
    // Removing is a status like done and open, sent through the same call, not a separate delete.
    connect(remove, &QToolButton::clicked, this, [this, item] {
        runInBackground(services_.controller.setStatus(item, QStringLiteral("removed")),
                        QStringLiteral("memory point"));
    });
    column->addWidget(ui::row(
        {dot({}, colour, item.importance() + QStringLiteral(" importance")), words, done, reminder, remove}, 1));

    auto* chips = new QWidget;
    auto* chipLayout = new QHBoxLayout(chips);
    chipLayout->setContentsMargins(17, 0, 0, 0);
    chipLayout->setSpacing(4);
    // Says in words what the dot shows by colour, so it uses the same colour and needs no icon.
    chipLayout->addWidget(smallChip(0, item.importance(), colour));
    chipLayout->addWidget(smallChip(ui::glyph::kClock, QStringLiteral("heard ") + memoryClock(item.heard(c.zone())),
                                    QColor::fromRgba(ui::colour::kGrey)));
    if (const auto who = item.who())
        chipLayout->addWidget(smallChip(ui::glyph::kPerson, *who, QColor::fromRgba(ui::colour::kAccentPurple)));
    // Asks for the text, not the parsed date, so a due that is no date gets a chip as well: "soon"
    // gives "due soon" and "2026-03-04" gives "due Wed 4 Mar".
    if (item.dueText())
        chipLayout->addWidget(smallChip(ui::glyph::kCalendar, QStringLiteral("due ") + memoryDueLabel(item),
                                        QColor::fromRgba(ui::colour::kGreen)));
    chipLayout->addStretch(1);
    column->addWidget(chips);

    auto* toggleWords = ui::button(
        open ? QStringLiteral("Hide what was said") : QStringLiteral("Show what was said"),
        {.kind = ui::ButtonKind::text, .name = QStringLiteral("memory-item-%1-words").arg(id), .textIsName = true});
    // Only reports the id. The room keeps the set of open rows and rebuilds, which is how the box
    // below appears or goes.
    connect(toggleWords, &QPushButton::clicked, this, [this, id] { onToggleWords_(id); });
    column->addWidget(ui::row({toggleWords}));
    if (open) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("memory-item-%1-said").arg(id));
        // The rule names this one frame, so the background and round corners do not spread to the
        // labels inside. For id 7 the selector becomes QFrame#memory-item-7-said.
        box->setStyleSheet(QStringLiteral("QFrame#memory-item-%1-said { background: %2; border-radius: 10px; }")
                               .arg(id)
                               .arg(ui::tint(ui::colour::kAccentPurple, 24)));
        auto* said = new QVBoxLayout(box);
        said->setContentsMargins(10, 6, 10, 6);
        // Becomes true once there is a quote or a heard line to show, so the box never opens
        // empty.
        bool any = false;
        if (!item.quote().isEmpty()) {
            QLabel* quote =
                ui::label(QStringLiteral("“") + item.quote() + QStringLiteral("”"), {.pixelSize = 12, .rounded = true});
            QFont italic = quote->font();
            italic.setItalic(true);
            quote->setFont(italic);
            said->addWidget(quote);
            any = true;
        }
        // The sources are ids only; their words come from the segments the controller holds now.
        // The loop runs over the segments, so the lines keep that order, and a source without a
        // segment is skipped: with sources 4 and 6 and only segment 6 left, one line shows.
        const std::vector<qint64> sources = item.sources();
        for (const MemorySegment& segment : c.segments()) {
            if (std::find(sources.begin(), sources.end(), segment.id()) == sources.end()) continue;
            said->addWidget(
                ui::label(memoryClock(segment.start(c.zone())) + QStringLiteral("  ") + segment.text(),
                          {.pixelSize = 12, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true}));
            any = true;
        }
        if (!any)
            said->addWidget(
                ui::label(QStringLiteral("The words were deleted."),
                          {.pixelSize = 12, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true}));
        column->addWidget(box);
    }
    return holder;
}

}  // namespace zivo::memory
