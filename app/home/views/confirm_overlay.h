#pragma once

#include "app/ui/modal_overlay.h"

#include <QCoro/QCoroTask>

namespace zivo::home {

// A confirmation over the workspace: a dim barrier and a card with the
// title, a text button that answers false and a filled one that answers
// true. A tap on the barrier or Escape answers false. It keeps the keyboard
// while it shows (`ui::ModalOverlay`).
class ConfirmOverlay final : public ui::ModalOverlay {
    Q_OBJECT

public:
    ConfirmOverlay(const QString& title, const QString& cancel, const QString& confirm, QWidget* parent);

    // Shows one over `host` and answers the user's choice.
    static QCoro::Task<bool> ask(QWidget* host, QString title, QString cancel, QString confirm);

signals:
    void answered(bool confirmed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* card_;
};

}  // namespace zivo::home
