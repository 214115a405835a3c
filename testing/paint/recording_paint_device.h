#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::testing {

// One drawing operation as the painter handed it to the device, with the
// painter's state at that moment.
struct PaintOp {
    enum class Kind { path, rects, lines, ellipse, polygon, points, image, text };

    Kind kind = Kind::path;
    // The geometry in the painter's user space (before `transform`); for an
    // image its target rectangle, for a text its baseline origin.
    QPainterPath path;
    QTransform transform;
    QPen pen;
    QBrush brush;
    double opacity = 1;
    // The clip in device space; none when clipping is off.
    std::optional<QPainterPath> clip;
    QString text;  // text operations
    QFont font;    // text operations
    QImage image;  // image operations

    bool filled() const { return brush.style() != Qt::NoBrush && kind != Kind::lines && kind != Kind::points; }
    bool stroked() const { return pen.style() != Qt::NoPen; }
    QRgb fillColor() const { return brush.color().rgba(); }
    QRgb penColor() const { return pen.color().rgba(); }
    // The geometry's bounds in device space.
    QRectF deviceBounds() const { return transform.map(path).boundingRect(); }
    // Where the user-space origin lands in device space.
    QPointF deviceOrigin() const { return transform.map(QPointF(0, 0)); }
};

// A paint device of the given size that draws nothing and records every
// operation. Paint on it with a QPainter; read `ops()` after `end()`, or
// between operations. Needs a QGuiApplication for text.
class RecordingPaintDevice final : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize size = QSize(1000, 1000));
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    const std::vector<PaintOp>& ops() const;
    void clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize size_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace zivo::testing
