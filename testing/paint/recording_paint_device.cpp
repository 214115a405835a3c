/*
 * Turns painting into a list of records that tests can inspect, without producing a pixel.
 * QPainter asks the device for its engine, sends changed state to `updateState`, then calls a draw
 * method, which builds a path from its arguments and passes it to `record`. That stamps the path
 * with the pen, brush, transform, opacity and clip last received, so state must arrive before the
 * drawing it applies to. Records pile up in the engine across painters until the device is
 * cleared.
 */
#include "testing/paint/recording_paint_device.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPixmap>
#include <QRegion>
#include <QTextItem>

namespace zivo::testing {

// An engine that claims every feature, so the painter hands it untransformed
// geometry together with its state instead of emulating anything itself.
class RecordingPaintDevice::Engine final : public QPaintEngine {
public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<PaintOp> ops;

    // Resets the mirrored state so a second painter on the same device does not inherit the last
    // one's pen or clip. `ops` is left alone, so earlier records survive.
    bool begin(QPaintDevice*) override {
        pen_ = QPen();
        brush_ = QBrush();
        transform_ = QTransform();
        opacity_ = 1;
        clip_.reset();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const auto dirty = state.state();
        if (dirty & DirtyPen) pen_ = state.pen();
        if (dirty & DirtyBrush) brush_ = state.brush();
        if (dirty & DirtyTransform) transform_ = state.transform();
        if (dirty & DirtyOpacity) opacity_ = state.opacity();
        // A restore replays every clip of the restored state, each with the
        // transform it was set under, starting from "no clip".
        if (dirty & DirtyClipPath) {
            // Mapping now fixes the clip in device space, so a later change of transform cannot
            // move it.
            applyClip(state.clipOperation(), state.transform().map(state.clipPath()));
        } else if (dirty & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(state.clipRegion());
            applyClip(state.clipOperation(), state.transform().map(path));
        }
        if ((dirty & DirtyClipEnabled) && !state.isClipEnabled()) clip_.reset();
    }

    void drawPath(const QPainterPath& path) override { record(PaintOp::Kind::path, path); }
    // One call makes one record however many rectangles it carries: three rectangles give a single
    // op whose path has three subpaths.
    void drawRects(const QRectF* rects, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) path.addRect(rects[i]);
        record(PaintOp::Kind::rects, path);
    }
    void drawLines(const QLineF* lines, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            // A fresh `moveTo` for each line keeps separate lines from being joined into one
            // stroke.
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        record(PaintOp::Kind::lines, path, /*fill=*/false);
    }
    void drawEllipse(const QRectF& rect) override {
        QPainterPath path;
        path.addEllipse(rect);
        record(PaintOp::Kind::ellipse, path);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPainterPath path;
        if (count > 0) path.moveTo(points[0]);
        for (int i = 1; i < count; ++i) path.lineTo(points[i]);
        // A polyline stays open and is recorded without a brush; the other modes close back to the
        // first point and keep the fill.
        if (mode != PolylineMode) path.closeSubpath();
        record(PaintOp::Kind::polygon, path, mode != PolylineMode);
    }
    void drawPoints(const QPointF* points, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(points[i]);
            path.lineTo(points[i]);
        }
        record(PaintOp::Kind::points, path, false);
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF&) override {
        QPainterPath path;
        path.addRect(rect);
        record(PaintOp::Kind::image, path).image = pixmap.toImage();
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override {
        QPainterPath path;
        path.addRect(rect);
        record(PaintOp::Kind::image, path).image = image;
    }
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        const QFontMetricsF metrics(item.font());
        QPainterPath path;
        // Text arrives at its baseline, so the box starts one ascent higher. With a baseline at y
        // = 100, ascent 12 and height 15 it spans 88 to 103.
        path.addRect(QRectF(origin.x(), origin.y() - metrics.ascent(), item.width(), metrics.height()));
        PaintOp& op = record(PaintOp::Kind::text, path);
        op.text = item.text();
        op.font = item.font();
    }

private:
    void applyClip(Qt::ClipOperation operation, const QPainterPath& devicePath) {
        if (operation == Qt::NoClip) {
            clip_.reset();
        } else if (operation == Qt::IntersectClip && clip_) {
            clip_ = clip_->intersected(devicePath);
        } else {
            clip_ = devicePath;
        }
    }

    // The returned reference lets callers add text or an image to the new record. Use it before
    // the next call, since growing the vector may move the elements.
    PaintOp& record(PaintOp::Kind kind, const QPainterPath& path, bool fill = true) {
        PaintOp op;
        op.kind = kind;
        op.path = path;
        op.transform = transform_;
        op.pen = pen_;
        // A default QBrush has style NoBrush, so `filled()` answers false for open shapes even
        // while the painter has a brush set.
        op.brush = fill ? brush_ : QBrush();
        op.opacity = opacity_;
        op.clip = clip_;
        ops.push_back(std::move(op));
        return ops.back();
    }

    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    double opacity_ = 1;
    std::optional<QPainterPath> clip_;
};

RecordingPaintDevice::RecordingPaintDevice(QSize size) : size_(size), engine_(std::make_unique<Engine>()) {}

// Defaulted here, where `Engine` is a complete type, because the unique_ptr member must be able to
// delete it.
RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const {
    return engine_.get();
}

// This is the live list, not a copy: further painting or `clear()` can invalidate references to
// its elements.
const std::vector<PaintOp>& RecordingPaintDevice::ops() const {
    return engine_->ops;
}

void RecordingPaintDevice::clear() {
    engine_->ops.clear();
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // Matches the 96 dpi reported below, as 960 pixels are 10 inches or 254 mm. Integer
            // division drops the fraction: 1000 pixels give 264 mm.
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
    }
}

}  // namespace zivo::testing
