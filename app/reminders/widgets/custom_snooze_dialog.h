#pragma once

#include "app/base/clock.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/zivo_theme.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>

#include <functional>
#include <optional>

namespace zivo::reminders {

// "Snooze for how long?": 5 to 240 minutes in steps of 5, from 45. It opens
// as an overlay over the whole of `host` (so inside a desktop panel, never as
// a window of its own), its card opaque in the theme's colours, whatever the
// window under it lets show. It takes the keyboard while it shows and keeps
// it (`ModalOverlay`: Tab cycles through the slider, Cancel and Snooze; the
// slider first; Enter snoozes, or presses the button that has the focus;
// Escape cancels), answers once through
// `onClosed` (none when cancelled) and then deletes itself.
class CustomSnoozeDialog : public ui::ModalOverlay {
    Q_OBJECT
public:
    using Closed = std::function<void(std::optional<Microseconds>)>;

    static CustomSnoozeDialog* open(QWidget* host, const ui::ZivoTheme& theme, Closed onClosed);

    int minutes() const;
    QSlider* slider() const { return slider_; }
    // The part that takes clicks, in the dialog's coordinates.
    QRect cardRect() const;
    void answer(bool snooze);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CustomSnoozeDialog(QWidget* host, const ui::ZivoTheme& theme, Closed onClosed);
    void showChoice();
    void takeKeyboard();
    void giveKeyboardBack();

    Closed onClosed_;
    QWidget* card_;
    QLabel* choice_;
    QSlider* slider_;
    // The window's own refusal of the keyboard, lifted while the dialog shows.
    QPointer<QWindow> keyboardLent_;
};

}  // namespace zivo::reminders
