/*
 * Finds a process's focused element by walking the accessibility tree from the desktop through the
 * app and its active window down to the element that reports the focus. One `Search` carries the
 * deadline and the visit count through the whole walk, so several windows share a single budget.
 * References got from the library sit in owning pointers, which release them on every way out.
 */
#include "host/services/desktop_control/atspi_focus_reader.h"

// GLib's headers use a name Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <atspi/atspi.h>
#pragma pop_macro("signals")

#include <chrono>
#include <memory>

namespace zivo::host::desktop_control {
namespace {

using Steady = std::chrono::steady_clock;

// Serves both as the limit on a bus call and as the time budget of the whole search.
constexpr int kTimeoutMs = 500;
// A large app's tree is not walked to its end.
constexpr int kMostElements = 4000;

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Element = std::unique_ptr<AtspiAccessible, Unref>;

// An element whose state set cannot be got counts as not having the state.
bool hasState(AtspiAccessible* element, AtspiStateType state) {
    std::unique_ptr<AtspiStateSet, Unref> states(atspi_accessible_get_state_set(element));
    return states && atspi_state_set_contains(states.get(), state);
}

// Takes ownership of `text`: it is copied, then freed. Null gives an empty string, and g_free
// accepts null.
QString takeText(gchar* text) {
    const QString value = QString::fromUtf8(text != nullptr ? text : "");
    g_free(text);
    return value;
}

struct Search {
    Steady::time_point deadline;
    int visited = 0;
};

// Goes depth first and tests an element before its children, so the first focused element met ends
// the walk. Null means either nothing focused or a spent budget.
Element findFocused(AtspiAccessible* element, Search& search) {
    if (++search.visited > kMostElements || Steady::now() > search.deadline) return nullptr;
    // `element` is only borrowed from the caller, whose own pointer will release it, so the result
    // needs a reference of its own.
    if (hasState(element, ATSPI_STATE_FOCUSED)) return Element(static_cast<AtspiAccessible*>(g_object_ref(element)));
    // Tables and lists that manage their own children hold too many to walk.
    if (hasState(element, ATSPI_STATE_MANAGES_DESCENDANTS)) return nullptr;
    const gint count = atspi_accessible_get_child_count(element, nullptr);
    for (gint i = 0; i < count; ++i) {
        Element child(atspi_accessible_get_child_at_index(element, i, nullptr));
        if (!child) continue;
        if (Element found = findFocused(child.get(), search)) return found;
    }
    return nullptr;
}

bool ready() {
    // Runs once per process and keeps the outcome, so a failed start is not tried again.
    // atspi_init gives 0 on success and 1 when already initialised, hence the test for 0 or more.
    static const bool initialised = [] {
        atspi_set_timeout(kTimeoutMs, kTimeoutMs);
        return atspi_init() >= 0;
    }();
    return initialised;
}

}  // namespace

std::optional<FocusedElement> AtspiFocusReader::focused(std::int64_t pid) {
    if (pid <= 0 || !ready()) return std::nullopt;
    Search search{Steady::now() + std::chrono::milliseconds(kTimeoutMs)};
    Element desktop(atspi_get_desktop(0));
    if (!desktop) return std::nullopt;
    const gint apps = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (gint i = 0; i < apps && Steady::now() < search.deadline; ++i) {
        Element app(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (!app || static_cast<std::int64_t>(atspi_accessible_get_process_id(app.get(), nullptr)) != pid) continue;
        const gint windows = atspi_accessible_get_child_count(app.get(), nullptr);
        for (gint w = 0; w < windows; ++w) {
            Element window(atspi_accessible_get_child_at_index(app.get(), w, nullptr));
            if (!window || !hasState(window.get(), ATSPI_STATE_ACTIVE)) continue;
            Element element = findFocused(window.get(), search);
            // An active window without a focused element does not end the search; the app's next
            // window is tried with what is left of the budget.
            if (!element) continue;
            const auto* object = reinterpret_cast<const AtspiObject*>(element.get());
            // An object path is unique only within one bus connection, so the connection's name
            // goes in front: ":1.42" and "/a/7" give ":1.42:/a/7".
            const QString id = QString::fromUtf8(object->app != nullptr ? object->app->bus_name : "") + u':' +
                               QString::fromUtf8(object->path != nullptr ? object->path : "");
            return FocusedElement{takeText(atspi_accessible_get_role_name(element.get(), nullptr)), id};
        }
    }
    return std::nullopt;
}

}  // namespace zivo::host::desktop_control
