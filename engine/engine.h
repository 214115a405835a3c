#pragma once

#include "engine/binary_messenger.h"
#include "engine/plugin_registry.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace zivo::engine {

class Engine;

using ViewId = std::int64_t;
// The app's entry point: it installs its channel handlers and fills the views.
using AppEntry = std::function<void(Engine& engine)>;

// The one user-interface engine of the process: the messenger joining host
// and app, the platform plug-ins, the implicit view (the main window's
// content) and, once multi-view is on, extra views for the desktop panels.
class Engine : public QObject {
    Q_OBJECT
public:
    static constexpr ViewId implicitViewId = 0;

    explicit Engine(QObject* parent = nullptr);
    ~Engine() override;

    BinaryMessenger& messenger() { return messenger_; }
    MessengerEnd& hostMessenger() { return messenger_.hostEnd(); }
    MessengerEnd& appMessenger() { return messenger_.appEnd(); }
    PluginRegistry& plugins() { return plugins_; }

    // Owned by whoever places it (the main window); the engine only tracks it.
    QWidget* implicitView() const { return implicitView_.data(); }

    void setMultiViewEnabled(bool enabled) { multiView_ = enabled; }
    bool multiViewEnabled() const { return multiView_; }
    // Refused (nothing) while multi-view is off or for a null widget. Each
    // view added or removed is told through viewsChanged.
    std::optional<ViewId> addView(QWidget* view);
    bool removeView(ViewId id);
    QWidget* view(ViewId id) const;

    // Queues the app's entry on the delivery FIFO, so it runs after the
    // host's start-up has finished and every host handler is installed.
    void runApp(AppEntry entry);
    bool appStarted() const { return appStarted_; }

    // Ends the app's traffic before the app is taken apart: calls still in
    // flight get their answers (empty where the host has gone) while what
    // they resume into is alive, so no coroutine is left waiting for an
    // answer that can no longer come. An app not yet started never starts.
    // The destructor closes again, for calls made since; whoever deletes the
    // app first closes earlier.
    void close();

Q_SIGNALS:
    // The set of views changed: one was added or removed.
    void viewsChanged();

private:
    BinaryMessenger messenger_;
    PluginRegistry plugins_;
    QPointer<QWidget> implicitView_;
    bool multiView_ = false;
    ViewId nextViewId_ = 1;
    std::map<ViewId, QPointer<QWidget>> views_;
    bool appStarted_ = false;
    bool closed_ = false;
};

}  // namespace zivo::engine
