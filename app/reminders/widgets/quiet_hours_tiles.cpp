/*
 * Shows the quiet-hours setting as a checkbox and two time buttons, with the settings store as the
 * one source of what they display. A click on the checkbox or a picked time goes to write(), which
 * queues an update of the store; the store's listener then calls show() to refresh the widgets.
 * Button texts are set in show() alone, so they change once the new settings arrive. The store is
 * held by reference and has to outlive this widget.
 */
#include "app/reminders/widgets/quiet_hours_tiles.h"

#include "app/base/background_task.h"
#include "app/reminders/widgets/pickers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::reminders {

QuietHoursTiles::QuietHoursTiles(documents::SettingsStore& settings, std::function<ClockMode()> clockMode,
                                 const ui::ZivoTheme& theme, QWidget* parent)
    : QWidget(parent), settings_(settings), clockMode_(std::move(clockMode)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    toggle_ = new QCheckBox(QStringLiteral("Quiet hours"));
    toggle_->setObjectName(QStringLiteral("quiet-hours"));
    column->addWidget(toggle_);
    auto* subtitle = new QLabel(QStringLiteral("I'll wait until quiet hours end (alarms still ring)"));
    QPalette faded = subtitle->palette();
    faded.setColor(QPalette::WindowText, theme.scheme.onSurfaceVariant);
    subtitle->setPalette(faded);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) { write({.quietHoursEnabled = on}); });

    times_ = new QWidget;
    auto* row = new QHBoxLayout(times_);
    row->setContentsMargins(0, 4, 0, 0);
    from_ = new QPushButton;
    from_->setObjectName(QStringLiteral("quiet-from"));
    until_ = new QPushButton;
    until_->setObjectName(QStringLiteral("quiet-until"));
    connect(from_, &QPushButton::clicked, this, [this] { pick(true); });
    connect(until_, &QPushButton::clicked, this, [this] { pick(false); });
    row->addWidget(from_, 1);
    row->addWidget(until_, 1);
    column->addWidget(times_);

    // Comes after the widgets are built, since show() touches the checkbox, the row and both
    // buttons.
    show(settings_.value());
    listener_ = settings_.listenable().addListener([this](const BuddySettings& value) { show(value); });
}

QuietHoursTiles::~QuietHoursTiles() {
    // The listener captures this, so it must be gone before the widget is.
    settings_.listenable().removeListener(listener_);
}

void QuietHoursTiles::show(const BuddySettings& settings) {
    // Setting the checkbox from the store would otherwise emit toggled and write the same value
    // back.
    const QSignalBlocker quiet(toggle_);
    toggle_->setChecked(settings.quietHoursEnabled());
    // Turned off, the times hide but stay stored.
    times_->setVisible(settings.quietHoursEnabled());
    // The clock mode is asked for on each refresh; without a callback it falls back to the
    // twelve-hour clock.
    const ClockMode mode = clockMode_ ? clockMode_() : ClockMode::twelveHour;
    from_->setText(QStringLiteral("☾ From ") + formatClock(settings.quietStart(), mode));
    until_->setText(QStringLiteral("☀ Until ") + formatClock(settings.quietEnd(), mode));
    from_->setAccessibleName(QStringLiteral("From ") + formatClock(settings.quietStart(), mode));
    until_->setAccessibleName(QStringLiteral("Until ") + formatClock(settings.quietEnd(), mode));
}

// start chooses the "From" time, otherwise "Until"; the same flag picks the initial value, the
// field to change and the title.
void QuietHoursTiles::pick(bool start) {
    const BuddySettings& current = settings_.value();
    const ClockMode mode = clockMode_ ? clockMode_() : ClockMode::twelveHour;
    pickTime(
        window(), start ? current.quietStart() : current.quietEnd(), mode,
        [self = QPointer(this), start](std::optional<ClockTime> picked) {
            if (!self || !picked) return;
            self->write(start ? BuddySettings::Changes{.quietStart = *picked}
                              : BuddySettings::Changes{.quietEnd = *picked});
        },
        start ? QStringLiteral("Quiet from") : QStringLiteral("Quiet until"));
}

void QuietHoursTiles::write(BuddySettings::Changes changes) {
    // The change is applied to the settings the store passes in, not to a copy taken when the
    // picker opened. The closure holds the changes by value and doesn't refer to this widget.
    runInBackground(settings_.update([changes](const BuddySettings& s) { return s.copyWith(changes); }),
                    QStringLiteral("quiet hours"));
}

}  // namespace zivo::reminders
