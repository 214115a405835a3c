/*
 * Shows the stored birthday as a clickable row and lets the user set or clear it. Both actions
 * just write through links_.write() and leave the labels alone, so the card shows the new state
 * when showSettings() is called. That call also swaps the add mark and the clear button, exactly
 * one of which is made visible.
 */
#include "app/my_buddy/views/birthday_card.h"

#include "app/my_buddy/buddy_screen_wording.h"
#include "app/my_buddy/views/screen_parts.h"
#include "app/reminders/widgets/pickers.h"
#include "app/ui/label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace zivo::my_buddy {

namespace {

LocalDateTime dayOf(std::chrono::year_month_day date) {
    return LocalDateTime::fromDate(std::chrono::local_days{date});
}

}  // namespace

BirthdayCard::BirthdayCard(BuddyCardLinks links) : links_(std::move(links)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    birthday_ = new RowButton(QStringLiteral("birthday"), links_.services.theme);
    connect(birthday_, &QPushButton::clicked, this, &BirthdayCard::pickBirthday);
    row->addWidget(birthday_, 1);
    birthdayAdd_ = ui::label(QStringLiteral("+"), {.pixelSize = 20, .weight = QFont::Bold});
    birthdayAdd_->setAccessibleName(QStringLiteral("Add"));
    row->addWidget(birthdayAdd_);
    clearBirthday_ = new QToolButton;
    clearBirthday_->setObjectName(QStringLiteral("clear-birthday"));
    clearBirthday_->setText(QStringLiteral("✕"));
    clearBirthday_->setToolTip(QStringLiteral("Clear birthday"));
    clearBirthday_->setAccessibleName(QStringLiteral("Clear birthday"));
    // Clearing has its own flag in the write rather than going through an empty birthday.
    connect(clearBirthday_, &QToolButton::clicked, this,
            [this] { links_.write({.clearBirthday = true}, QStringLiteral("birthday")); });
    row->addWidget(clearBirthday_);
}

void BirthdayCard::showSettings(const BuddySettings& settings) {
    const auto birthday = settings.birthday();
    birthday_->setLines(birthday ? reminders::formatBirthday(dayOf(*birthday)) : QStringLiteral("Not set"),
                        QStringLiteral("Optional. Unlocks a party outfit on your special day!"));
    birthdayAdd_->setVisible(!birthday);
    clearBirthday_->setVisible(birthday.has_value());
}

void BirthdayCard::pickBirthday() {
    const LocalDateTime today = links_.services.clock.now();
    // The stored birthday and today decide which day the picker opens on and the first and last
    // day it offers.
    const BirthdayPickerDays days = birthdayPickerDays(links_.services.settings.value().birthday(),
                                                       QDate(today.year(), today.month(), today.day()));
    reminders::pickDate(
        window(), days.initial, days.first, days.last,
        [self = QPointer<BirthdayCard>(this)](std::optional<QDate> picked) {
            // The picker may answer after the card is gone, in which case the QPointer is null. An
            // empty answer means no day was picked, and the stored birthday stays as it is.
            if (!self || !picked) return;
            using namespace std::chrono;
            // Turns the QDate into a calendar date: 10 May 1990 gives year 1990, month 5, day 10.
            // The month and day types are built from unsigned values, hence the casts from int.
            self->links_.write(
                {.birthday = year{picked->year()} / month{unsigned(picked->month())} / day{unsigned(picked->day())}},
                QStringLiteral("birthday"));
        },
        QStringLiteral("Your birthday"));
}

}  // namespace zivo::my_buddy
