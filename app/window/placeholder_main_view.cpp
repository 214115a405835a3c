/*
 * Fills the engine's implicit view with a rounded panel and a centred label, and links it to the
 * window channel. Incoming calls are answered in the handler; resizing and left presses send calls
 * out. Painting and the reported shape both use panelOutline, so what is drawn and what takes
 * clicks stay the same.
 */
#include "app/window/placeholder_main_view.h"

#include "channels/window_channel.h"
#include "engine/method_channel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zivo::window {

namespace {

namespace window = channels::window;

// Leaves 8 points free on each side: a 400 x 300 widget gets a 384 x 284 panel.
QPainterPath panelOutline(const QRect& r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r).adjusted(8, 8, -8, -8), 28, 28);
    return path;
}

class PlaceholderMainView : public QWidget {
public:
    PlaceholderMainView(engine::Engine& engine, QWidget* parent)
        : QWidget(parent), channel_(engine.appMessenger(), QString::fromLatin1(window::kName)) {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("Zivo"), this);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPointSize(28);
        label->setFont(font);
        layout->addWidget(label);

        channel_.setMethodCallHandler(
            [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
                if (call.method == QLatin1String(window::app_method::kWindowShown)) {
                    result->success();
                } else if (call.method == QLatin1String(window::app_method::kCloseRequested)) {
                    // No closing animation here: hide at once.
                    result->success();
                    // The close request is answered before this call goes out.
                    channel_.invokeMethod(QString::fromLatin1(window::host_method::kHideWindow));
                } else {
                    result->notImplemented();
                }
            });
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
        // The channel takes plain numbers, so the curved corners are flattened to line segments
        // and sent as x, y pairs in widget coordinates.
        for (const QPointF& p : panelOutline(rect()).toFillPolygon()) {
            outline.push_back(p.x());
            outline.push_back(p.y());
        }
        channel_.invokeMethod(QString::fromLatin1(window::host_method::kSetShape),
                              engine::EncodableMap{{window::key::kPoints, outline}});
    }

    // Presses on the label arrive here too, since a plain QLabel ignores them and Qt passes them
    // to the parent.
    void mousePressEvent(QMouseEvent* event) override {
        // The frameless window is moved by dragging the panel.
        if (event->button() == Qt::LeftButton) {
            channel_.invokeMethod(QString::fromLatin1(window::host_method::kStartDrag));
        }
    }

private:
    engine::MethodChannel channel_;
};

}  // namespace

// Does nothing without an implicit view. The view becomes the parent and so owns the layout and
// the panel. Call it once per view, as a widget accepts a single layout.
void showPlaceholderMainView(engine::Engine& engine) {
    QWidget* view = engine.implicitView();
    if (view == nullptr) return;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PlaceholderMainView(engine, view));
}

}  // namespace zivo::window
