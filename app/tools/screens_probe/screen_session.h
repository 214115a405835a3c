#pragma once

#include "app/backend_link/backend_client.h"
#include "app/backend_link/backend_request.h"
#include "app/base/json_value.h"

#include "app/tools/screens_probe/screens_arguments.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zivo::screens_probe {

// What a sub-command refuses to do, with the reason it prints.
struct Rejected {
    QString why;
};

// The backend of a loopback --base (http://127.0.0.1:PORT or
// http://localhost:PORT, no path, query or login); anything else is refused,
// so the probe never talks to a machine elsewhere.
QUrl loopbackBase(const QString& text);

// The backend of --base, when given.
std::unique_ptr<assistant::BackendClient> backendFrom(const ProbeArgs& args);

// A JSON map option; an empty map when it is not given.
Json jsonMapOption(const ProbeArgs& args, const QString& name);

// --width and --height: whole points from 200 to 4000, else `fallback`'s.
QSize windowSizeFrom(const ProbeArgs& args, QSize fallback);

// A room's window as the main window would hold it: the theme, and a flat
// background in place of the one the main window draws. Answers the layout
// the room goes into.
QVBoxLayout* dressRoomWindow(QWidget& window, const QString& name, bool dark, int margin);

// The picture a printed state is saved to: --out for the first; when several
// --do steps each print, later states get -2, -3 ... before the suffix.
std::optional<QString> pictureFile(const ProbeArgs& args, int printed);

// How a screen reads a widget of its own kind: the texts it shows (none to
// leave it out), or nothing to read it as a label, button or field.
using OwnTexts = std::function<std::optional<QStringList>(QWidget&)>;

// Every text the user sees in `root`, top to bottom then left to right:
// labels, buttons, fields (a password field only by its placeholder) and
// choice boxes, and whatever `own` reads.
Json textsInReadingOrder(QWidget& root, const OwnTexts& own = {});

// The offscreen application the screens run in, made once, with the font the
// pictures are compared in.
void ensureApplication();

// How long `settle` runs the event loop: until the screen has been seen idle
// for `leastMs` and what it queued meanwhile has run, at most `mostMs`; false
// when it was still busy then. `dropDeleted` also deletes the widgets a
// rebuilt screen let go, as a running event loop would between two frames.
struct SettleTimes {
    int leastMs = 60;
    int mostMs = 10000;
    bool dropDeleted = false;
};
[[nodiscard]] bool settle(const std::function<bool()>& busy, SettleTimes times = {});

// What a screen's controller asks of the backend: each request recorded
// first, then answered by the real backend when there is one (counted in
// `running` while it waits, so `settle` waits too), else by the fixture.
using RecordRequest = std::function<void(const QString& path, const std::optional<Json>& body)>;
using FixtureAnswer = std::function<Json(const QString& path, const Json& body)>;
assistant::BackendRequest recordedRequest(assistant::BackendClient* backend, FixtureAnswer fixture,
                                          RecordRequest record, int& running);

// A widget put into the layout of a shown parent appears only on the event
// loop's next turn; until then a rebuilt screen shows nothing of it.
bool showPending(const QWidget& root);

// Shown to the user: visible inside `root`, and `root` itself shown.
bool userVisible(const QWidget* widget, const QWidget* root);

// Every widget the screen names (Qt's own aside) with whether it is visible
// and enabled, a check button's state and a slider's value; with `prefix`,
// only the names that start with it.
Json objectsOf(QWidget& root, QStringView prefix = {});

// The visible widget of that name, else any of that name.
template <class T>
T* named(QWidget& root, const QString& name) {
    for (T* widget : root.findChildren<T*>(name))
        if (userVisible(widget, &root)) return widget;
    return root.findChild<T*>(name);
}

}  // namespace zivo::screens_probe
