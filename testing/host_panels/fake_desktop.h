/*
 * Stands in for the displays, pointer, window system, compositing and app watcher that panels
 * read, with the state in public members. A test writes a member and the const overrides hand it
 * back, but a direct write is silent. The helpers that take a new value store it before they emit,
 * so a directly connected slot reading back sees the new state. The window system emits nothing
 * and keeps the last request for each window.
 */
#pragma once

#include "host/panels/desktop_system.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace zivo::host::testing {

class FakeDisplays : public panels::DisplaySource {
public:
    std::vector<panel_geometry::Display> list;
    std::vector<panel_geometry::Display> displays() const override { return list; }
    std::optional<panel_geometry::Display> mainDisplay() const override {
        // The first entry counts as the main display, so order in `list` matters; front() on an
        // empty vector would be undefined.
        return list.empty() ? std::nullopt : std::optional(list.front());
    }
    // Edit `list` first, then call this.
    void announceChange() { Q_EMIT changed(); }
};

class FakePointer : public panels::Pointer {
public:
    ScreenPoint at{-1000, -1000};
    Qt::MouseButtons held;
    ScreenPoint position() const override { return at; }
    Qt::MouseButtons buttons() const override { return held; }

    void moveTo(ScreenPoint point) {
        at = point;
        Q_EMIT moved();
    }
    void press(Qt::MouseButton button) {
        // Buttons add up: left then right holds both, and releasing left keeps right.
        held |= button;
        Q_EMIT pressed(button);
    }
    void release(Qt::MouseButton button) {
        held &= ~button;
        Q_EMIT released(button);
    }
};

class FakeWindowSystem : public panels::WindowSystem {
public:
    std::map<const QWidget*, bool> ignoring;
    std::map<const QWidget*, bool> skipTaskbar;
    // Where each window still takes the mouse while it lets it through.
    std::map<const QWidget*, std::vector<QRect>> mouseAreas;
    // No entry means never set; an entry holding nullopt means the last call passed no area.
    std::map<const QWidget*, std::optional<std::vector<QRect>>> shownAreas;
    std::optional<std::vector<full_screen::WindowEntry>> windows = std::vector<full_screen::WindowEntry>{};
    int ignoreWrites = 0;

    void setIgnoresMouseEvents(QWidget& window, bool ignore) override {
        ignoring[&window] = ignore;
        // A whole-window setting replaces an earlier area, so an entry in `mouseAreas` means
        // setMouseArea came last.
        mouseAreas.erase(&window);
        ++ignoreWrites;
    }
    void setMouseArea(QWidget& window, const std::vector<QRect>& area) override {
        ignoring[&window] = true;
        mouseAreas[&window] = area;
        ++ignoreWrites;
    }
    void setShownArea(QWidget& window, const std::optional<std::vector<QRect>>& area) override {
        shownAreas[&window] = area;
    }
    void setOnAllDesktops(QWidget&) override {}
    void setSkipTaskbar(QWidget& window, bool skip) override { skipTaskbar[&window] = skip; }
    std::optional<std::vector<full_screen::WindowEntry>> onScreenWindows() const override { return windows; }
};

class FakeCompositing : public panels::Compositing {
public:
    bool running = true;
    bool active() const override { return running; }
    void set(bool value) {
        running = value;
        Q_EMIT changed(value);
    }
};

class FakeApps : public panels::AppWatcher {
public:
    std::optional<std::int64_t> front;
    std::map<std::int64_t, QString> programs;
    std::set<std::int64_t> watched;
    std::optional<std::int64_t> frontmostPid() const override { return front; }
    std::optional<QString> appIdentifier(std::int64_t pid) const override {
        const auto it = programs.find(pid);
        return it != programs.end() ? std::optional(it->second) : std::nullopt;
    }
    void watchTermination(std::int64_t pid) override { watched.insert(pid); }
    void activate(std::optional<std::int64_t> pid) {
        front = pid;
        Q_EMIT activeAppChanged();
    }
    void terminate(std::int64_t pid) {
        // erase tells whether the pid was watched, so a second terminate of the same pid emits
        // nothing until it is watched again. `front` and `programs` stay as they were.
        if (watched.erase(pid) != 0) {
            Q_EMIT appTerminated(pid);
        }
    }
};

}  // namespace zivo::host::testing
