#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QWidget>

class QLabel;

namespace zivo::home {

// The line that shows what the microphone is hearing: a pulsing dot and the
// end of the partial transcript after a prefix. Nothing for a blank text.
// The pulse runs only while there is text and animations are allowed.
class LiveTranscript final : public QWidget {
    Q_OBJECT
public:
    LiveTranscript(QColor colour, int maxChars = 90, QString prefix = QStringLiteral("Heard: "),
                   QWidget* parent = nullptr);

    void setText(const QString& text);
    void setReducedMotion(bool reduced);
    bool pulsing() const { return ticker_.isActive(); }

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateTicker();

    QColor colour_;
    int maxChars_;
    QString prefix_, text_;
    QLabel* line_;
    QBasicTimer ticker_;
    QElapsedTimer since_;
    double phase_ = 0;
    bool reducedMotion_ = false;
};

}  // namespace zivo::home
