/*
 * Lets the user set how the buddy gets through to them: popping up over other apps, quiet hours
 * and the vibration pattern. The constructor decides by platform which rows exist: the pop-up
 * switch on Android, vibration on Android and iOS, quiet hours everywhere. popUp_ and vibration_
 * stay null where their row is left out, and showSettings() checks for that before filling them
 * in.
 */
#include "app/my_buddy/views/delivery_card.h"

#include "app/my_buddy/views/screen_parts.h"
#include "app/reminders/widgets/quiet_hours_tiles.h"
#include "app/ui/label.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zivo::my_buddy {

DeliveryCard::DeliveryCard(BuddyCardLinks links, std::function<void(bool on)> setPopUp) : links_(std::move(links)) {
    const BuddyScreenServices& services = links_.services;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (services.platform == ScreenPlatform::android) {
        auto* popUpRow = new ui::SwitchRow(QStringLiteral("Pop up over other apps"),
                                           QStringLiteral("I jump onto your screen, wherever you are"), false,
                                           toggleStyle(QStringLiteral("popup-over-apps"), services.theme));
        popUp_ = popUpRow->control();
        connect(popUp_, &QAbstractButton::toggled, this, std::move(setPopUp));
        column->addWidget(popUpRow);
    }
    // The tiles get the settings store itself, so showSettings() has nothing to pass on to them.
    column->addWidget(new reminders::QuietHoursTiles(services.settings, services.clockMode, services.theme));
    if (services.platform == ScreenPlatform::android || services.platform == ScreenPlatform::ios) {
        auto* row = new QHBoxLayout;
        row->addWidget(ui::label(QStringLiteral("Vibration"), {.pixelSize = 15, .weight = QFont::DemiBold}), 1);
        vibration_ = new QComboBox;
        vibration_->setObjectName(QStringLiteral("vibration"));
        vibration_->addItem(QStringLiteral("Gentle"), int(VibrationPatternKind::gentle));
        vibration_->addItem(QStringLiteral("Buzz"), int(VibrationPatternKind::buzz));
        vibration_->addItem(QStringLiteral("Heartbeat"), int(VibrationPatternKind::heartbeat));
        vibration_->addItem(QStringLiteral("Alarm"), int(VibrationPatternKind::alarm));
        // activated fires for the user's choice only, so setCurrentIndex() in showSettings() does
        // not write the setting back. The pattern is read from the item's data, which keeps it
        // independent of the order of the entries.
        connect(vibration_, &QComboBox::activated, this, [this](int index) {
            links_.write({.vibrationPattern = VibrationPatternKind(vibration_->itemData(index).toInt())},
                         QStringLiteral("vibration"));
        });
        row->addWidget(vibration_);
        column->addLayout(row);
    }
}

void DeliveryCard::showSettings(const BuddySettings& settings) {
    if (popUp_) {
        // Without the blocker, setChecked() would emit toggled on a change and run the setPopUp
        // callback as if the user had moved the switch.
        const QSignalBlocker a(popUp_);
        popUp_->setChecked(settings.popUpOverApps());
    }
    // findData() returns -1 for a pattern that is not in the list, which leaves the box with
    // nothing selected.
    if (vibration_) vibration_->setCurrentIndex(vibration_->findData(int(settings.vibrationPattern())));
}

}  // namespace zivo::my_buddy
