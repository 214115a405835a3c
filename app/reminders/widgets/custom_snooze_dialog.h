#pragma once

#include "app/base/clock.h"

#include <QFrame>
#include <QLabel>
#include <QSlider>

#include <functional>
#include <optional>

namespace zivo::reminders {

// "Snooze for how long?": 5 to 240 minutes in steps of 5, from 45. It opens
// as an overlay over the whole of `host` (so inside a desktop panel, never as
// a window of its own), answers once through `onClosed` (none when
// cancelled) and then deletes itself.
class CustomSnoozeDialog : public QFrame {
    Q_OBJECT
public:
    using Closed = std::function<void(std::optional<Microseconds>)>;

    static CustomSnoozeDialog* open(QWidget* host, Closed onClosed);

    int minutes() const;
    QSlider* slider() const { return slider_; }
    void answer(bool snooze);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CustomSnoozeDialog(QWidget* host, Closed onClosed);
    void showChoice();

    Closed onClosed_;
    QLabel* choice_;
    QSlider* slider_;
};

}  // namespace zivo::reminders
