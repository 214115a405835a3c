#pragma once

#include "app/ui/modal_overlay.h"

#include <QString>

#include <functional>

namespace zivo::ui {

// A picker inside a window: a card with a title, the picker and Cancel and
// OK, over a scrim across the whole of `host` that keeps the clicks and the
// keyboard, as a modal dialog would (`ModalOverlay`); Escape cancels, Enter
// presses the answer with the focus or else OK. It
// answers once through `onClosed` (true for OK) and then deletes itself;
// nothing waits in a loop of its own. It and its parts
// are named "<name>-dialog", "<name>-card", "<name>-cancel" and "<name>-ok"
// (none when `name` is empty). Without a picker it is a question with two
// answers; the keyboard starts on the picker, or else on Cancel.
struct PickerAnswers {
    QString cancel = QStringLiteral("Cancel");
    QString ok = QStringLiteral("OK");
};

class PickerOverlay final : public ModalOverlay {
    Q_OBJECT
public:
    PickerOverlay(QWidget* host, const QString& title, const QString& name, QWidget* picker,
                  std::function<void(bool ok)> onClosed, const PickerAnswers& answers = {});

    QWidget* picker() const { return picker_; }
    void answer(bool ok);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* picker_;
    std::function<void(bool ok)> onClosed_;
};

}  // namespace zivo::ui
