#pragma once

#include "platform/appearance/appearance.h"
#include "platform/timers/clock.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace zivo::host {

// The voice HUD's only view: four coloured waves following the voice, the
// glyph at their left end and, when there is something to read, one line of
// text on a rounded background. Transparent wherever it draws nothing.
class ZivoWaveView : public QWidget {
    Q_OBJECT
public:
    // `appearance` may be missing: motion is then never reduced.
    ZivoWaveView(const platform::Clock& clock, const platform::PlatformAppearance* appearance,
                 QWidget* parent = nullptr);

    QString status = QStringLiteral("Listening…");
    bool speaking = false;
    bool thinking = false;
    double inputLevel = 0;
    std::optional<double> outputLevel;
    std::optional<QString> caption;
    QString live;
    bool processing = false;
    bool flashSuccess = true;
    double flashUntil = 0;  // wall-clock seconds
    double smoothed = 0;    // the level of the last frame

    // Draws one frame at `now` (wall-clock seconds) into `painter`, a view of `size`.
    void draw(QPainter& painter, const QSizeF& size, double now, bool reducedMotion);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const platform::Clock& clock_;
    const platform::PlatformAppearance* appearance_;
};

}  // namespace zivo::host
