/*
 * Builds the row that chooses the shown day and switches between important points and heard lines.
 * The bar keeps no state: which chip looks chosen is fixed when it is built, and clicks go to the
 * controller or to the callback it was given. Loading a day runs as a background task; for a
 * picked date, the same task first waits for the calendar dialog. Because the room can close
 * during that wait, the shared alive flag is tested before the controller is used again.
 */
#include "app/memory/views/memory_day_bar.h"

#include "app/base/background_task.h"
#include "app/memory/memory_state.h"
#include "app/memory/views/memory_room_parts.h"
#include "app/ui/chip.h"
#include "app/ui/fonts.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/wrap_layout.h"

#include <qcoro/qcorosignal.h>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::memory {

namespace {

using namespace room;
using std::chrono::days;

// Today and yesterday have chips of their own, so for them the button just says "Date". Another
// day is shown as day/month without zeros: 4 March becomes "4/3".
QString dayPickLabel(std::chrono::local_days day, std::chrono::local_days today) {
    if (day == today || day == today - days(1)) return QStringLiteral("Date");
    const LocalDateTime date = startOfDay(day);
    return QStringLiteral("%1/%2").arg(date.day()).arg(date.month());
}

QDate qdate(std::chrono::local_days day) {
    const LocalDateTime d = startOfDay(day);
    return QDate(d.year(), d.month(), d.day());
}

// Runs from opening the dialog to loading the chosen day as one coroutine. The flag is taken by
// value, so it stays readable after the room that shares it is gone; the controller is only a
// reference and is left alone unless the flag still holds.
QCoro::Task<void> pickDay(QWidget* over, MemoryController& controller, std::shared_ptr<bool> alive) {
    const auto today = controller.today();
    const qint64 kept = controller.state().retentionDays;
    // The parent is the window rather than the bar: the room deletes its bar on each rebuild,
    // which would take an open dialog with it. For the same reason the bar is not used after the
    // wait below.
    auto* dialog = new QDialog(over->window());
    dialog->setObjectName(QStringLiteral("memory-date-dialog"));
    auto* column = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("memory-date-calendar"));
    // The choice runs from the first kept day for the current retention up to today, so a future
    // day cannot be picked.
    calendar->setMinimumDate(qdate(firstKeptDay(today, kept)));
    calendar->setMaximumDate(qdate(today));
    calendar->setSelectedDate(qdate(pickerStart(controller.day(), today, kept)));
    column->addWidget(calendar);
    ui::addSheetAnswers(dialog, column, QStringLiteral("OK"), QStringLiteral("memory-date-cancel"),
                        QStringLiteral("memory-date-ok"));
    dialog->open();
    // open() returns at once and the coroutine sleeps here until the dialog finishes, so the rest
    // of the app keeps running meanwhile.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QDate date = calendar->selectedDate();
    // Comes before the checks, so the dialog is freed on each way out, also after Cancel or when
    // the room has closed.
    dialog->deleteLater();
    if (!*alive || result != QDialog::Accepted) co_return;
    co_await controller.loadDay(LocalDateTime::fromFields(date.year(), date.month(), date.day()));
}

}  // namespace

// Lays out the chips for the day the controller has now. A later change of day does not reach this
// bar; the room builds a new one.
MemoryDayBar::MemoryDayBar(MemoryController& controller, std::shared_ptr<bool> roomAlive, bool showHeard,
                           std::function<void(bool heard)> onShowHeard) {
    MemoryController& c = controller;
    const auto today = c.today();
    auto* todayChip = ui::chip(QStringLiteral("Today"), {.name = QStringLiteral("memory-day-today"),
                                                         .chosen = c.day() == today,
                                                         .pointingHand = true,
                                                         .sheet = chipRules()});
    connect(todayChip, &QPushButton::clicked, this,
            [&m = controller] { runInBackground(m.loadDay(startOfDay(m.today())), QStringLiteral("memory day")); });
    auto* yesterday = ui::chip(QStringLiteral("Yesterday"), {.name = QStringLiteral("memory-day-yesterday"),
                                                             .chosen = c.day() == today - days(1),
                                                             .pointingHand = true,
                                                             .sheet = chipRules()});
    connect(yesterday, &QPushButton::clicked, this, [&m = controller] {
        runInBackground(m.loadDay(startOfDay(m.today() - days(1))), QStringLiteral("memory day"));
    });
    auto* pick = new QPushButton(
        ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kCalendar, QColor::fromRgba(ui::colour::kGrey), 16),
        dayPickLabel(c.day(), today));
    pick->setObjectName(QStringLiteral("memory-day-pick"));
    // The flag is copied into the handler and from there into the coroutine, which may outlive
    // this bar.
    connect(pick, &QPushButton::clicked, this, [this, &controller, roomAlive] {
        runInBackground(pickDay(this, controller, roomAlive), QStringLiteral("memory date"));
    });

    auto* tabs = new QWidget;
    tabs->setObjectName(QStringLiteral("memory-tabs"));
    auto* tabLayout = new QHBoxLayout(tabs);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    auto* group = new QButtonGroup(tabs);
    // Each tab carries a fixed answer, false for the points and true for the heard lines, and
    // looks chosen when that equals showHeard. The callback is copied into the click handler,
    // since the constructor's parameter is gone by then.
    const auto segment = [&](const QString& key, const QString& label, bool heard) {
        QPushButton* b =
            ui::chip(label, {.name = key, .chosen = showHeard == heard, .pointingHand = true, .sheet = chipRules()});
        group->addButton(b);
        tabLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [onShowHeard, heard] { onShowHeard(heard); });
    };
    segment(QStringLiteral("memory-tab-important"), QStringLiteral("Important"), false);
    segment(QStringLiteral("memory-tab-heard"), QStringLiteral("What I heard"), true);
    // Onto a second row in a narrow room, rather than widening the room past
    // its scroll area.
    auto* flow = new ui::WrapLayout(this);
    // The two tabs sit in one holder, so they wrap to the next row together.
    for (QWidget* part : std::initializer_list<QWidget*>{todayChip, yesterday, pick, tabs}) flow->addWidget(part);
}

}  // namespace zivo::memory
