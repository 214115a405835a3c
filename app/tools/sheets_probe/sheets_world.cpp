/*
 * Creates the themed application, drives its event loop and draws widgets to PNG files for the
 * sub-commands. startApplication() comes first, since the widgets and the waits depend on it.
 * Waiting never blocks the loop: waitUntil() keeps handling events while it checks a condition,
 * and runToEnd() builds on it to turn a coroutine into an ordinary call with an error text.
 */
#include "app/tools/sheets_probe/sheets_world.h"

#include "app/tools/probe/probe_command.h"
#include "app/ui/fonts.h"
#include "app/ui/zivo_theme.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace zivo::sheets_probe {

std::unique_ptr<QApplication> startApplication(bool dark) {
    // Has to be set before the QApplication is constructed; a platform the user has chosen is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv later, and it outlives this function,
    // so these are static.
    static int argc = 1;
    static char name[] = "sheets-probe";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QApplication>(argc, argv);
    ui::loadZivoRoundedFont();
    app->setPalette(ui::ZivoTheme::forDark(dark).glassPalette());
    app->setStyleSheet(ui::ZivoTheme::forDark(dark).glassStyleSheet());
    return app;
}

bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A last pass handles events that the final step queued. The condition is then asked again, so
    // done must bear repeated calls.
    QCoreApplication::processEvents();
    return done();
}

std::optional<QString> runToEnd(QCoro::Task<void> task) {
    bool finished = false;
    std::optional<QString> failure;
    // Takes the task by value, so it lives in the coroutine's own frame. An exception becomes text
    // here, because nothing awaits the wrapper.
    auto wrapper = [&](QCoro::Task<void> inner) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        finished = true;
    };
    auto running = wrapper(std::move(task));
    waitUntil([&] { return finished; });
    if (!finished) return QStringLiteral("timed out");
    return failure;
}

bool savePicture(QWidget& sheet, QSize size, bool dark, const QString& out) {
    QWidget frame;
    frame.setObjectName(QStringLiteral("sheetFrame"));
    frame.setAttribute(Qt::WA_StyledBackground);
    frame.setStyleSheet(QStringLiteral("QWidget#sheetFrame { background: %1; }")
                            .arg(dark ? QStringLiteral("#1E2230") : QStringLiteral("#F7F4EE")));
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(16, 16, 16, 16);
    // addWidget() makes the frame the sheet's parent, so the old parent is noted first.
    QWidget* parent = sheet.parentWidget();
    layout->addWidget(&sheet);
    frame.resize(size);
    frame.show();
    QCoreApplication::processEvents();
    const bool saved = frame.grab().save(out, "PNG");
    // The sheet must leave the frame before the frame is destroyed, or the frame would delete a
    // widget that belongs to the caller.
    layout->removeWidget(&sheet);
    sheet.setParent(parent);
    return saved;
}

std::optional<QString> loopbackBase(const QString& base) {
    const QUrl url(base);
    if (!url.isValid() || url.scheme() != u"http" || url.port() <= 0 || !url.path().isEmpty() ||
        (url.host() != u"127.0.0.1" && url.host() != u"localhost")) {
        return std::nullopt;
    }
    return base;
}

}  // namespace zivo::sheets_probe
