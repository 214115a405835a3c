#include "app/tools/screens_probe/screen_session.h"

#include "testing/qt/test_fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QSlider>

namespace zivo::screens_probe {

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "screens-probe";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setFont(QFont(zivo::testing::registerDejaVuSans()));
}

void settle(const std::function<bool()>& busy, SettleTimes times) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (times.dropDeleted) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while ((busy() || clock.elapsed() < times.leastMs) && clock.elapsed() < times.mostMs);
}

assistant::BackendRequest recordedRequest(assistant::BackendClient* backend, FixtureAnswer fixture,
                                          RecordRequest record, int& running) {
    if (!backend) {
        return [fixture = std::move(fixture), record](QString path, std::optional<Json> body) -> QCoro::Task<Json> {
            record(path, body);
            co_return fixture(path, body.value_or(Json::object()));
        };
    }
    return
        [backend, record = std::move(record), &running](QString path, std::optional<Json> body) -> QCoro::Task<Json> {
            record(path, body);
            ++running;
            try {
                Json answer = co_await backend->request(path, body);
                --running;
                co_return answer;
            } catch (...) {
                --running;
                throw;
            }
        };
}

bool showPending(const QWidget& root) {
    // Such a widget is hidden, but not by anyone's hide().
    for (const QWidget* widget : root.findChildren<QWidget*>())
        if (!widget->isWindow() && !widget->isVisible() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
            widget->parentWidget()->isVisible())
            return true;
    return false;
}

bool userVisible(const QWidget* widget, const QWidget* root) {
    return widget->isVisibleTo(root) && root->isVisible();
}

Json objectsOf(QWidget& root) {
    Json out = Json::array();
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        Json object = Json::object();
        object["name"] = json::fromQString(name);
        object["visible"] = userVisible(widget, &root);
        object["enabled"] = widget->isEnabled();
        if (const auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
            object["checked"] = button->isChecked();
        if (const auto* slider = qobject_cast<QSlider*>(widget)) object["value"] = slider->value();
        out.push_back(std::move(object));
    }
    return out;
}

}  // namespace zivo::screens_probe
