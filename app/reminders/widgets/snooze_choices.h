#pragma once

#include "app/base/clock.h"
#include "app/desktop_theme/zivo_theme.h"

#include <QWidget>

#include <functional>

namespace zivo::reminders {

// The snooze chips: "5 min", "10 min", "30 min" pick at once; "Custom…" asks
// through the custom snooze dialog, over this widget's window, and picks
// only when the dialog answers.
class SnoozeChoices : public QWidget {
    Q_OBJECT
public:
    using Pick = std::function<void(Microseconds)>;

    SnoozeChoices(const desktop_theme::ZivoTheme& theme, Pick onPick, QWidget* parent = nullptr);

private:
    Pick onPick_;
};

}  // namespace zivo::reminders
