#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

class QTimer;

namespace zivo::mail {

// Google's sign-in button: a 40-point pill with a thin outline, the G mark
// (a small spinner while waiting), and the caption on one line, dark on a
// dark palette. It acts only with an action and while not waiting; without
// an action it is drawn faded.
class GoogleSignInButton final : public QAbstractButton {
public:
    explicit GoogleSignInButton(QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    void setCaption(const QString& caption);
    void setWaiting(bool waiting);
    bool waiting() const { return waiting_; }
    bool acts() const { return action_ && !waiting_; }

    QSize sizeHint() const override;
    // Never narrower than its whole caption: a sign-in button must read whole.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::function<void()> action_;
    bool waiting_ = false;
    int spin_ = 0;
    QTimer* spinner_;
};

}  // namespace zivo::mail
