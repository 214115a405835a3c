#pragma once

#include <QFrame>
#include <QPointer>

namespace zivo::ui {

// A dialog drawn inside a window rather than as a window of its own: a scrim
// across the whole of `host`, following its size, that takes every click.
// While it shows it keeps the keyboard inside it as a modal window would:
// Tab and Shift+Tab cycle through its own controls only, and a control
// behind it that is given the focus hands it back. The focus returns to
// where it was when the overlay goes.
class ModalOverlay : public QFrame {
    Q_OBJECT
public:
    explicit ModalOverlay(QWidget* host);

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void keepFocus(QWidget* now);

    // Where the focus was when the overlay came, and the last place inside it.
    QPointer<QWidget> focusBefore_;
    QPointer<QWidget> focusInside_;
};

}  // namespace zivo::ui
