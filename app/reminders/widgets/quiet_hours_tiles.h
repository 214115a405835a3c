#pragma once

#include "app/documents/settings_store.h"
#include "app/reminders/wording/reminder_wording.h"
#include "app/settings/buddy_settings.h"
#include "app/ui/zivo_theme.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;

namespace zivo::reminders {

// The quiet-hours switch and, while it is on, the "From" and "Until" times,
// each changed through the time picker. Follows the settings as they change
// and writes every change through the settings store.
class QuietHoursTiles : public QWidget {
    Q_OBJECT
public:
    QuietHoursTiles(documents::SettingsStore& settings, std::function<ClockMode()> clockMode,
                    const ui::ZivoTheme& theme, QWidget* parent = nullptr);
    ~QuietHoursTiles() override;

private:
    void show(const BuddySettings& settings);
    void pick(bool start);
    void write(BuddySettings::Changes changes);

    documents::SettingsStore& settings_;
    std::function<ClockMode()> clockMode_;
    QCheckBox* toggle_;
    QWidget* times_;
    QPushButton* from_;
    QPushButton* until_;
    int listener_ = 0;
};

}  // namespace zivo::reminders
