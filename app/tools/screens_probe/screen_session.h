#pragma once

#include "app/assistant/backend_client.h"
#include "app/assistant/backend_request.h"
#include "app/base/json_value.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zivo::screens_probe {

// The offscreen application the screens run in, made once, with the font the
// pictures are compared in.
void ensureApplication();

// How long `settle` runs the event loop: at least `leastMs`, then while the
// screen is busy, at most `mostMs`. `dropDeleted` also deletes the widgets a
// rebuilt screen let go, as a running event loop would between two frames.
struct SettleTimes {
    int leastMs = 60;
    int mostMs = 10000;
    bool dropDeleted = false;
};
void settle(const std::function<bool()>& busy, SettleTimes times = {});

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
// and enabled, a check button's state and a slider's value.
Json objectsOf(QWidget& root);

// The visible widget of that name, else any of that name.
template <class T>
T* named(QWidget& root, const QString& name) {
    for (T* widget : root.findChildren<T*>(name))
        if (userVisible(widget, &root)) return widget;
    return root.findChild<T*>(name);
}

}  // namespace zivo::screens_probe
