#pragma once

#include "app/base/clock.h"
#include "app/ui/zivo_theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zivo::reminders {

// The snooze chips: "5 min", "10 min", "30 min" pick at once; "Custom…" asks
// through the custom snooze dialog, over this widget's window, and picks
// only when the dialog answers. The dialog goes with the chips.
class CustomSnoozeDialog;

class SnoozeChoices : public QWidget {
    Q_OBJECT
public:
    using Pick = std::function<void(Microseconds)>;

    SnoozeChoices(const ui::ZivoTheme& theme, Pick onPick, QWidget* parent = nullptr);
    ~SnoozeChoices() override;

signals:
    // The custom snooze dialog shows, over the window.
    void customOpened(CustomSnoozeDialog* dialog);

private:
    Pick onPick_;
    QPointer<CustomSnoozeDialog> custom_;
};

}  // namespace zivo::reminders
