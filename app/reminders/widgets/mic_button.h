#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace zivo::reminders {

// The round microphone button of the add screen: the brand gradient and a
// microphone while idle; teal to blue, a stop sign and a pulsing teal halo
// while listening. The halo stands still when animations are disabled.
class MicButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MicButton(int size = 112, QWidget* parent = nullptr);

    void setListening(bool listening);
    bool listening() const { return listening_; }
    // The desktop asks for no animations (read again when it changes).
    void setAnimationsDisabled(bool disabled);
    bool pulsing() const { return pulse_.state() == QAbstractAnimation::Running; }
    double pulseValue() const { return pulse_.currentValue().toDouble(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncPulse();

    int size_;
    bool listening_ = false;
    bool animationsDisabled_ = false;
    QVariantAnimation pulse_;
};

}  // namespace zivo::reminders
