#include "host/runner/placeholder_app.h"
#include "channels/window_channel.h"

#include "engine/method_channel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zivo::host {

namespace {

class PlaceholderView : public QWidget {
public:
    PlaceholderView(engine::MessengerEnd& messenger, QWidget* parent)
        : QWidget(parent), window_(messenger, QString::fromLatin1(channels::window::kName)) {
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
                    result->success();
                } else if (call.method == QLatin1String(channels::window::app_method::kCloseRequested)) {
                    // No closing animation here: hide at once.
                    result->success();
                    window_.invokeMethod(QString::fromLatin1(channels::window::host_method::kHideWindow));
                } else {
                    result->notImplemented();
                }
            });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(8, 8, -8, -8), 28, 28);
        painter.fillPath(path, QColor(250, 246, 238, 235));
    }

    void mousePressEvent(QMouseEvent* event) override {
        // The frameless window is moved by dragging the panel.
        if (event->button() == Qt::LeftButton) {
            window_.invokeMethod(QString::fromLatin1(channels::window::host_method::kStartDrag));
        }
    }

private:
    engine::MethodChannel window_;
};

}  // namespace

void runPlaceholderApp(engine::Engine& engine) {
    QWidget* view = engine.implicitView();
    if (view == nullptr) {
        return;
    }
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PlaceholderView(engine.appMessenger(), view));
}

}  // namespace zivo::host
