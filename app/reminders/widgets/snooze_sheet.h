#pragma once

#include "app/base/clock.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/zivo_theme.h"

#include <functional>
#include <optional>

namespace zivo::reminders {

// A reminder's snooze choices and "Delete reminder", over the whole of
// `host`: a centred dialog at most 420 wide where the screens are embedded in
// the main window's rooms, a sheet along the bottom elsewhere. It answers
// once through its callback, then deletes itself: the duration picked, the
// zero duration for "Delete reminder" (a request to delete, never a
// snooze), or none when dismissed (a click beside it, Escape). It keeps the
// keyboard while it shows (`ModalOverlay`).
class SnoozeSheet : public ui::ModalOverlay {
    Q_OBJECT
public:
    using Closed = std::function<void(std::optional<Microseconds>)>;

    static SnoozeSheet* open(QWidget* host, const QString& title, const ui::ZivoTheme& theme, bool embedded,
                             Closed onClosed);

    QWidget* card() const { return card_; }
    void answer(std::optional<Microseconds> choice);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SnoozeSheet(QWidget* host, const QString& title, const ui::ZivoTheme& theme, bool embedded, Closed onClosed);

    Closed onClosed_;
    QFrame* card_;
};

}  // namespace zivo::reminders
