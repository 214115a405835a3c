#pragma once

#include <QFrame>
#include <QString>

#include <functional>

namespace zivo::ui {

// A picker inside a window: a card with a title, the picker and Cancel and
// OK, over a scrim across the whole of `host` that takes every click, as a
// modal dialog would. It answers once through `onClosed` (true for OK) and
// then deletes itself; nothing waits in a loop of its own. It and its parts
// are named "<name>-dialog", "<name>-card", "<name>-cancel" and "<name>-ok"
// (none when `name` is empty).
class PickerOverlay final : public QFrame {
    Q_OBJECT
public:
    PickerOverlay(QWidget* host, const QString& title, const QString& name, QWidget* picker,
                  std::function<void(bool ok)> onClosed);

    QWidget* picker() const { return picker_; }
    void answer(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* picker_;
    std::function<void(bool ok)> onClosed_;
};

}  // namespace zivo::ui
