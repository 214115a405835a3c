/*
 * Sets up a screen for the probe, drives it until it is quiet and reads back what it shows. Bad
 * options end in a thrown `Rejected`, and the application has to exist before a window is dressed.
 * `recordedRequest` raises the `running` count while a backend call waits, and a `busy` test that
 * reads this count keeps `settle` turning the event loop. After that, `textsInReadingOrder` and
 * `objectsOf` describe the widgets as JSON, both judging visibility through `userVisible`.
 */
#include "app/tools/screens_probe/screen_session.h"

#include "testing/qt/test_fonts.h"

#include "app/ui/zivo_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace zivo::screens_probe {

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    // A platform the caller has already chosen wins. The variable must be set before the
    // application is constructed, because Qt reads it then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must last as long as it does; static
    // storage gives them that.
    static int argc = 1;
    static char name[] = "screens-probe";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setFont(QFont(zivo::testing::registerDejaVuSans()));
}

QUrl loopbackBase(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const bool loopback = url.host() == u"127.0.0.1" || url.host() == u"localhost";
    // port() is -1 when the text names none, so one comparison turns away both an absent port and
    // port 0.
    if (!url.isValid() || url.scheme() != u"http" || !loopback || url.port() < 1 || !url.userInfo().isEmpty() ||
        !(url.path().isEmpty() || url.path() == u"/") || url.hasQuery() || url.hasFragment())
        throw Rejected{QStringLiteral("--base must be http://127.0.0.1:PORT or http://localhost:PORT")};
    return url;
}

std::unique_ptr<assistant::BackendClient> backendFrom(const ProbeArgs& args) {
    const auto base = args.option(QStringLiteral("--base"));
    if (!base) return nullptr;
    return std::make_unique<assistant::BackendClient>(loopbackBase(*base));
}

Json jsonMapOption(const ProbeArgs& args, const QString& name) {
    const auto text = args.option(name);
    if (!text) return Json::object();
    QString error;
    const auto parsed = jsonArgument(*text, &error);
    // A text such as [1] parses without error, so being a map needs its own test.
    if (!parsed || !parsed->is_object()) throw Rejected{name + QStringLiteral(" must be a JSON map")};
    return *parsed;
}

QSize windowSizeFrom(const ProbeArgs& args, QSize fallback) {
    bool okWidth = true, okHeight = true;
    const int width =
        args.option(QStringLiteral("--width")).value_or(QString::number(fallback.width())).toInt(&okWidth);
    const int height =
        args.option(QStringLiteral("--height")).value_or(QString::number(fallback.height())).toInt(&okHeight);
    // Text such as 640.5 fails the conversion. The limits hold for the fallback too: 199 is
    // refused and 200 passes, whichever source it came from.
    if (!okWidth || !okHeight || width < 200 || height < 200 || width > 4000 || height > 4000)
        throw Rejected{QStringLiteral("--width and --height are whole points from 200 to 4000")};
    return {width, height};
}

QVBoxLayout* dressRoomWindow(QWidget& window, const QString& name, bool dark, int margin) {
    window.setObjectName(name);
    // This sheet belongs to the whole application, so it replaces the one set before and restyles
    // other open windows as well.
    qApp->setStyleSheet(ui::ZivoTheme::forDark(dark).glassStyleSheet());
    QPalette palette = ui::ZivoTheme::forDark(dark).glassPalette();
    palette.setColor(QPalette::Window, dark ? QColor(0x1d, 0x1b, 0x31) : QColor(0xee, 0xeb, 0xfa));
    window.setPalette(palette);
    // The id selector confines the background to the window itself; a bare QWidget rule would
    // paint its children too.
    window.setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; }")
                             .arg(name, dark ? QStringLiteral("#1d1b31") : QStringLiteral("#e9e5f8")));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}

std::optional<QString> pictureFile(const ProbeArgs& args, int printed) {
    auto file = args.option(QStringLiteral("--out"));
    if (file && printed > 0 && args.values(QStringLiteral("--do")).size() > 1) {
        const qsizetype dot = file->lastIndexOf(QLatin1Char('.'));
        // With --out shot.png and one state already printed, `dot` is 4 and the result is
        // shot-2.png.
        file = file->left(dot) + QStringLiteral("-%1").arg(printed + 1) + file->mid(dot);
    }
    return file;
}

Json textsInReadingOrder(QWidget& root, const OwnTexts& own) {
    struct Seen {
        QPoint at;
        QString text;
    };
    QList<Seen> seen;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!userVisible(widget, &root)) continue;
        // Positions are taken relative to `root`, so widgets with different parents can be
        // compared.
        const QPoint at = widget->mapTo(&root, QPoint(0, 0));
        if (own) {
            // An empty list still counts as an answer: it adds no text and the generic reading
            // below is skipped.
            if (const auto texts = own(*widget)) {
                for (const QString& text : *texts)
                    if (!text.isEmpty()) seen.append({at, text});
                continue;
            }
        }
        QString text;
        if (const auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (const auto* field = qobject_cast<QLineEdit*>(widget))
            text = field->echoMode() == QLineEdit::Normal && !field->text().isEmpty() ? field->text()
                                                                                      : field->placeholderText();
        else if (const auto* box = qobject_cast<QComboBox*>(widget))
            text = box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
        if (!text.isEmpty()) seen.append({at, text});
    }
    // Tops are compared exactly, so a text at y 41 follows one at y 40 however far left it is. The
    // stable sort keeps several texts of one widget, which share a position, in the order `own`
    // gave them.
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    Json out = Json::array();
    for (const Seen& s : seen) out.push_back(json::fromQString(s.text));
    return out;
}

bool settle(const std::function<bool()>& busy, SettleTimes times) {
    QElapsedTimer clock;
    clock.start();
    // Quiet for the least time from the first turn that found the screen
    // idle, not from the last that found it busy: a room redrawn as a long
    // request ends shows its new part through events it has only just
    // queued, and on a loaded machine one turn can outlast the least time.
    std::optional<qint64> quietSince;
    while (clock.elapsed() < times.mostMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not carry out deferred deletions, so they are sent explicitly.
        if (times.dropDeleted) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (busy()) {
            quietSince.reset();
            continue;
        }
        if (!quietSince) {
            quietSince = clock.elapsed();
            continue;
        }
        // With `leastMs` 60 and the first idle turn at 100 ms, the loop goes on until at least 160
        // ms.
        if (clock.elapsed() - *quietSince < times.leastMs) continue;
        // What the last turns queued runs before the screen is read; it may
        // start new work.
        QCoreApplication::sendPostedEvents();
        if (times.dropDeleted) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!busy()) return true;
        // The queued events started new work, so the quiet time has to begin again from nothing.
        quietSince.reset();
    }
    // Time ran out. Under the default times a screen first idle at 9980 ms also ends here, since
    // 60 ms of quiet no longer fit before 10000.
    return false;
}

assistant::BackendRequest recordedRequest(assistant::BackendClient* backend, FixtureAnswer fixture,
                                          RecordRequest record, int& running) {
    if (!backend) {
        // An absent body is recorded as absent, while the fixture receives an empty map in its
        // place.
        return [fixture = std::move(fixture), record](QString path, std::optional<Json> body) -> QCoro::Task<Json> {
            record(path, body);
            co_return fixture(path, body.value_or(Json::object()));
        };
    }
    // The coroutine uses its captures again after the wait, so the returned function and `running`
    // must outlive a request in flight, and so must the backend.
    return
        [backend, record = std::move(record), &running](QString path, std::optional<Json> body) -> QCoro::Task<Json> {
            record(path, body);
            ++running;
            try {
                Json answer = co_await backend->request(path, body);
                --running;
                co_return answer;
            } catch (...) {
                // A failed request has to lower the count as well, or a `busy` test built on it
                // would hold until `settle` gave up.
                --running;
                throw;
            }
        };
}

// Finds a hidden widget whose parent is visible and which has had no explicit show or hide.
// Separate windows are passed over, since they do not appear along with their parent.
bool showPending(const QWidget& root) {
    // Such a widget is hidden, but not by anyone's hide().
    for (const QWidget* widget : root.findChildren<QWidget*>())
        if (!widget->isWindow() && !widget->isVisible() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
            widget->parentWidget()->isVisible())
            return true;
    return false;
}

bool userVisible(const QWidget* widget, const QWidget* root) {
    // isVisibleTo answers as if `root` were shown, so a root that is itself hidden needs the
    // second test.
    return widget->isVisibleTo(root) && root->isVisible();
}

Json objectsOf(QWidget& root, QStringView prefix) {
    Json out = Json::array();
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !name.startsWith(prefix)) continue;
        Json object = Json::object();
        object["name"] = json::fromQString(name);
        object["visible"] = userVisible(widget, &root);
        // This is the effective state: a widget inside a disabled parent reads as disabled too.
        object["enabled"] = widget->isEnabled();
        // The key is left out for a button that cannot be checked, which keeps that case apart
        // from an unchecked one.
        if (const auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
            object["checked"] = button->isChecked();
        if (const auto* slider = qobject_cast<QSlider*>(widget)) object["value"] = slider->value();
        out.push_back(std::move(object));
    }
    return out;
}

}  // namespace zivo::screens_probe
