/*
 * Fills the engine's main view with a labelled panel and puts a round marker into a second view,
 * talking to the host over two method channels. runPlaceholderApp creates the PlaceholderView,
 * whose constructor installs both handlers, reports ready and asks for the desktop views. The
 * answer to that request brings the strip's view id, and fillStrip then adds the marker and
 * reports where it can be hit. Painting and window shape both come from panelOutline, so the
 * visible panel and the shape sent to the host agree.
 */
#include "host/runner/placeholder_app.h"
#include "channels/native_channel.h"
#include "channels/window_channel.h"

#include "engine/method_channel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zivo::host {

namespace {

namespace native = channels::native;

// A round stand-in for the buddy in the strip.
class BuddyMarker : public QWidget {
public:
    // In the marker's own coordinates: x 40 to 140, y 30 to 130. The circle is painted from it and
    // the hit rectangle is sent from it, so the two change together.
    static constexpr QRect area{40, 30, 100, 100};
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(138, 114, 248));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(area);
    }
};

// Insets the rectangle by 8 on each side and rounds the corners by 28: a view of 1100 by 760 gives
// a panel of 1084 by 744.
QPainterPath panelOutline(const QRect& r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r).adjusted(8, 8, -8, -8), 28, 28);
    return path;
}

class PlaceholderView : public QWidget {
public:
    PlaceholderView(engine::Engine& engine, QWidget* parent)
        : QWidget(parent),
          engine_(engine),
          window_(engine.appMessenger(), QString::fromLatin1(channels::window::kName)),
          native_(engine.appMessenger(), QString::fromLatin1(native::kName)) {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("Zivo"), this);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPointSize(28);
        label->setFont(font);
        layout->addWidget(label);

        window_.setMethodCallHandler(
            [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
                if (call.method == QLatin1String(channels::window::app_method::kWindowShown)) {
                    // The success answer is what stops the host from sending windowShown again.
                    result->success();
                } else if (call.method == QLatin1String(channels::window::app_method::kCloseRequested)) {
                    // No closing animation here: hide at once.
                    result->success();
                    // Answering with success does not hide the window; without this call it would
                    // stay up until the host's fallback timer hides it.
                    window_.invokeMethod(QString::fromLatin1(channels::window::host_method::kHideWindow));
                } else {
                    result->notImplemented();
                }
            });
        native_.setMethodCallHandler(
            [](const engine::MethodCall&, std::unique_ptr<engine::MethodResult> result) { result->success(); });
        // Sent after both handlers are set, so a call the host makes in response finds one.
        native_.invokeMethod(QString::fromLatin1(native::host_method::kReady));
        native_.invokeMethod(QString::fromLatin1(native::host_method::kAttachDesktopViews), {},
                             [this](const engine::MethodResponse& answer) { fillStrip(answer); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(panelOutline(rect()), QColor(250, 246, 238, 235));
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Clicks outside the panel reach the windows beneath.
        std::vector<double> outline;
        // The rounded corners are flattened into a polygon, sent as one flat list x, y, x, y and
        // so on. It is sent again on each resize because the outline follows the widget's size.
        for (const QPointF& p : panelOutline(rect()).toFillPolygon()) {
            outline.push_back(p.x());
            outline.push_back(p.y());
        }
        window_.invokeMethod(QString::fromLatin1(channels::window::host_method::kSetShape),
                             engine::EncodableMap{{channels::window::key::kPoints, outline}});
    }

    void mousePressEvent(QMouseEvent* event) override {
        // The frameless window is moved by dragging the panel.
        if (event->button() == Qt::LeftButton) {
            window_.invokeMethod(QString::fromLatin1(channels::window::host_method::kStartDrag));
        }
    }

private:
    // Runs when the host answers the attach request. An answer that is no map, has no numeric
    // strip id or names a view the engine does not know ends here, with no marker and no hit
    // rectangle sent.
    void fillStrip(const engine::MethodResponse& answer) {
        const engine::EncodableMap* ids = answer.value().asMap();
        const engine::EncodableValue* stripId =
            ids != nullptr ? ids->find(QString::fromLatin1(native::key::kStripViewId)) : nullptr;
        const auto id = stripId != nullptr ? stripId->asNumber() : std::nullopt;
        QWidget* strip = id ? engine_.view(static_cast<engine::ViewId>(*id)) : nullptr;
        if (strip == nullptr) {
            return;
        }
        auto* layout = new QVBoxLayout(strip);
        // Without margins the marker starts at the strip's origin, so its own coordinates can be
        // sent as the strip's.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new BuddyMarker(strip));
        const QRect hit = BuddyMarker::area;
        native_.invokeMethod(QString::fromLatin1(native::host_method::kSetBuddyHitRect),
                             engine::EncodableMap{{native::key::kX, hit.x()},
                                                  {native::key::kY, hit.y()},
                                                  {native::key::kW, hit.width()},
                                                  {native::key::kH, hit.height()}});
    }

    engine::Engine& engine_;
    engine::MethodChannel window_;
    engine::MethodChannel native_;
};

}  // namespace

// The view owns the new widget, which keeps a reference to the engine, so the engine must outlive
// it. Without a main view nothing is created.
void runPlaceholderApp(engine::Engine& engine) {
    QWidget* view = engine.implicitView();
    if (view == nullptr) {
        return;
    }
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PlaceholderView(engine, view));
}

}  // namespace zivo::host
