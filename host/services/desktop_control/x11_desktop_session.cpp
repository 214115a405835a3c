/*
 * Lists, activates, closes, minimises and starts desktop apps over one X connection. Windows are
 * the starting point: each is tied to a process, its facts are matched against the installed
 * desktop entries, and windows of one process are merged into one app. Nothing about windows is
 * kept between calls, so each answer reflects the server at that moment. Where a window manager
 * has announced itself the work goes through messages to the root, otherwise the session acts on
 * the windows directly or declines. Launches are followed by a timer that looks again until a
 * window shows or the launch is judged over.
 */
#include "host/services/desktop_control/x11_desktop_session.h"

#include "host/front/exec_line.h"
#include "host/panels/xcb_properties.h"
#include "host/services/desktop_control/rules/launch_outcome.h"
#include "host/services/desktop_control/rules/window_match.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

namespace zivo::host::desktop_control {

using namespace panels::xcb;

// One top-level window as read during a single call. An empty entry means that no installed app
// matched, which runningApps() leaves out but frontmost() and windowsOf() still accept.
struct X11DesktopSession::Window {
    xcb_window_t id = XCB_NONE;
    std::int64_t pid = 0;
    WindowFacts facts;
    std::optional<DesktopEntry> entry;
    bool hidden = false;
};

namespace {

// An 8-bit text property of any type (STRING, UTF8_STRING); empty when unset.
QByteArray textProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) {
    // The length is counted in 32-bit units, so 256 reads at most 1024 bytes and a longer value is
    // cut there.
    auto reply = own(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!reply || reply->format != 8) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return QByteArray(bytes, xcb_get_property_value_length(reply.get()));
}

// The process of the client that made a window, as the X server knows it:
// for windows whose toolkit sets no _NET_WM_PID (Tk's).
std::optional<std::int64_t> clientPid(xcb_connection_t* c, xcb_window_t window) {
    // A request of an extension the server lacks would end the connection.
    const xcb_query_extension_reply_t* resources = xcb_get_extension_data(c, &xcb_res_id);
    if (resources == nullptr || resources->present == 0) return std::nullopt;
    xcb_res_client_id_spec_t asked{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto reply = own(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &asked), nullptr));
    if (!reply) return std::nullopt;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
         xcb_res_client_id_value_next(&ids)) {
        // The id's client and mask, and its value's size in bytes.
        [[maybe_unused]] const auto& [client, bytes] = *ids.data;
        // The server may list other kinds of id too. The pid is the one with this mask and a value
        // of exactly one 32-bit word.
        if ((client.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(ids.data) == 1) {
            return static_cast<std::int64_t>(*xcb_res_client_id_value_value(ids.data));
        }
    }
    return std::nullopt;
}

// What the window itself states comes first, and the server's own knowledge fills in when it
// states nothing. A window with neither has no process, and describe() drops it.
std::optional<std::int64_t> windowPid(xcb_connection_t* c, xcb_window_t window) {
    if (const auto pid = pidOf(c, window)) return pid;
    return clientPid(c, window);
}

// A file that cannot be opened reads as empty. Files under /proc vanish when their process ends,
// so callers must cope with empty content anyway.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The target receives the event and the window is what it is about. They differ for requests to
// the window manager, which go to the root. With an empty mask the server delivers the event to
// the client that created the target. The event may sit in the connection's buffer until the
// caller flushes.
void clientMessage(xcb_connection_t* c, xcb_window_t target, xcb_window_t window, xcb_atom_t type,
                   std::array<std::uint32_t, 5> data, std::uint32_t mask) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
    xcb_send_event(c, 0, target, mask, reinterpret_cast<const char*>(&event));
}

// A window named by a property of another, or none.
xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) {
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // An unset property has format 0 and no bytes, so the value is read only after both checks.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return XCB_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// Window managers listen on the root with these masks, so requests about a client's window reach
// them when sent to the root this way.
constexpr std::uint32_t kToWindowManager = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

// How long waitForWindow() pauses between two looks at a starting app.
constexpr std::chrono::milliseconds kWindowCheck{100};

}  // namespace

X11DesktopSession::X11DesktopSession(Options options, const platform::Clock& clock, platform::Scheduler& scheduler)
    : options_(std::move(options)),
      entries_(options_.dataFolders),
      clock_(clock),
      scheduler_(scheduler),
      launched_(scheduler) {
    const QByteArray display = options_.display.toLocal8Bit();
    // A null name makes xcb read DISPLAY from the environment, which is what an empty option
    // stands for.
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (c != nullptr && xcb_connection_has_error(c) == 0) {
        connection_ = c;
    } else if (c != nullptr) {
        // A failed connect still returns an object, and that has to be released too. connection_
        // then stays null, which the other methods take as having no display.
        xcb_disconnect(c);
    }
}

X11DesktopSession::~X11DesktopSession() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

std::vector<DesktopEntry> X11DesktopSession::entries() {
    return entries_.entries();
}

// Asked anew on each call, so a manager that starts later is noticed. Needs a live connection:
// callers first make sure of one, directly or by having found a window.
bool X11DesktopSession::hasWindowManager() {
    xcb_connection_t* c = connection_;
    auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootOf(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    return reply && xcb_get_property_value_length(reply.get()) >= 4;
}

// Gives the matching facts of each entry in the order of the list, with the program's real path
// beside its command.
std::vector<EntryFacts> X11DesktopSession::entryFacts(const std::vector<DesktopEntry>& entries) {
    std::vector<EntryFacts> facts;
    facts.reserve(entries.size());
    for (const DesktopEntry& entry : entries) {
        auto known = commands_.find(entry.exec);
        if (known == commands_.end()) {
            // Found once per Exec= line: the PATH and the programs on it
            // rarely change while the host runs.
            const QStringList command = execCommand(entry.exec).value_or(QStringList());
            const QString program = command.value(0);
            // A name with a slash is taken as it is, and a bare one is searched on the PATH.
            const QString found =
                program.isEmpty() || program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
            // Links are resolved because the path is compared with what /proc gives for a running
            // process, which is resolved already. If /usr/bin/foo links to /opt/foo/foo, only the
            // second would match. A program not found is remembered with an empty path.
            known = commands_.insert(entry.exec,
                                     {command, found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath()});
        }
        facts.push_back({entry.id, entry.startupWMClass, known->first, known->second});
    }
    return facts;
}

QString X11DesktopSession::executableOf(std::int64_t pid) {
    // The link cannot be read for some processes, such as another user's. The result is then empty
    // and matching has to rely on the other facts.
    QString program = QFileInfo(QStringLiteral("%1/%2/exe").arg(options_.procRoot).arg(pid)).symLinkTarget();
    // The kernel marks a program replaced on disk while it runs.
    program.remove(QLatin1String(" (deleted)"));
    return program;
}

// Gathers all that can tell which app a window belongs to, then looks for its entry. Gives nothing
// only when the window's process is unknown; other missing facts just stay empty.
std::optional<X11DesktopSession::Window> X11DesktopSession::describe(std::uint32_t window,
                                                                     const std::vector<DesktopEntry>& entries,
                                                                     const std::vector<EntryFacts>& facts) {
    xcb_connection_t* c = connection_;
    const auto pid = windowPid(c, window);
    if (!pid) return std::nullopt;
    Window described;
    described.id = window;
    described.pid = *pid;
    WindowFacts& about = described.facts;
    about.gtkApplicationId = QString::fromUtf8(textProperty(c, window, atom(c, "_GTK_APPLICATION_ID")));
    about.kdeDesktopFile = QString::fromUtf8(textProperty(c, window, atom(c, "_KDE_NET_WM_DESKTOP_FILE")));
    // WM_CLASS: the instance and the class, each ended by a NUL.
    const QList<QByteArray> wmClass = textProperty(c, window, XCB_ATOM_WM_CLASS).split('\0');
    // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty rest. A missing part gives an
    // empty string instead of an index error.
    about.instance = QString::fromLocal8Bit(wmClass.value(0));
    about.className = QString::fromLocal8Bit(wmClass.value(1));
    about.executable = executableOf(*pid);
    QList<QByteArray> arguments = readAll(QStringLiteral("%1/%2/cmdline").arg(options_.procRoot).arg(*pid)).split('\0');
    // The kernel ends each argument with a NUL, so the split leaves one empty part too many. Only
    // that one is removed: "a\0\0" keeps "a" and a truly empty argument.
    if (!arguments.isEmpty() && arguments.back().isEmpty()) arguments.removeLast();
    for (const QByteArray& argument : arguments) about.commandLine.push_back(QString::fromLocal8Bit(argument));
    if (const auto id = matchingEntryId(about, facts)) {
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [&](const DesktopEntry& e) { return e.id == *id; });
        // The facts and the entries come from the same list, so a matched id is normally found
        // here. Otherwise the window stays without an entry.
        if (entry != entries.end()) described.entry = *entry;
    }
    const auto states = property32(c, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    const xcb_atom_t hiddenState = atom(c, "_NET_WM_STATE_HIDDEN");
    // A minimised window carries this state under a window manager that sets it; with no manager
    // the list is normally empty.
    described.hidden = std::find(states.begin(), states.end(), hiddenState) != states.end();
    return described;
}

// Lists the windows a user would count as app windows. The manager's own list is preferred, and
// the root's children stand in when there is none. The entries are read once and shared by all
// windows of the call.
std::vector<X11DesktopSession::Window> X11DesktopSession::clientWindows() {
    std::vector<Window> windows;
    xcb_connection_t* c = connection_;
    if (c == nullptr) return windows;
    const std::vector<DesktopEntry> known = entries();
    const std::vector<EntryFacts> facts = entryFacts(known);
    const xcb_window_t root = rootOf(c);
    std::vector<std::uint32_t> candidates;
    bool managed = false;
    auto list = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    // An unset property has type none, while a list that is set but empty still means a manager is
    // there. Falling back in that case would bring in windows that are not apps.
    if (list && list->format == 32 && list->type != XCB_ATOM_NONE) {
        managed = true;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        // The length is in bytes and an id takes 4, so 12 bytes are three windows.
        candidates.assign(ids, ids + xcb_get_property_value_length(list.get()) / 4);
    } else if (auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        candidates.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    for (const std::uint32_t window : candidates) {
        const auto types = property32(c, window, typeAtom, XCB_ATOM_ATOM);
        // A window that states no type counts as normal. Of several types only the first, the one
        // its app prefers, decides, so docks, menus and dialogs that name themselves as such are
        // left out.
        if (!types.empty() && types.front() != normal) continue;
        if (!managed) {
            auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
            // Among the root's children are windows that were never shown, so only visible ones
            // count. This must not apply to a managed list, where a minimised window is unmapped
            // but still belongs to its app.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        }
        auto described = describe(window, known, facts);
        // With neither an entry nor a WM_CLASS there is nothing to name the window by. One with a
        // class but no entry is kept.
        if (!described ||
            (!described->entry && described->facts.instance.isEmpty() && described->facts.className.isEmpty())) {
            continue;
        }
        windows.push_back(std::move(*described));
    }
    return windows;
}

// Turns a process's start, counted from boot, into wall-clock time. Gives nothing when either file
// is unreadable or malformed, for instance because the process has just ended.
std::optional<std::int64_t> X11DesktopSession::launchedAtMs(std::int64_t pid) {
    QFile stat(QStringLiteral("%1/%2/stat").arg(options_.procRoot).arg(pid));
    QFile uptime(options_.procRoot + QStringLiteral("/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) return std::nullopt;
    // The fields after the program's name, which may hold spaces and ")".
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    // Skips the bracket and the space after it, so the first part is field 3 of the line and field
    // n sits at index n - 3.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 of the line (starttime, clock ticks after boot) is the 20th here.
    bool ok = false;
    const double startTicks = fields.value(19).toDouble(&ok);
    bool upOk = false;
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble(&upOk);
    const long ticks = sysconf(_SC_CLK_TCK);
    if (!ok || !upOk || ticks <= 0) return std::nullopt;
    // With 100 ticks a second, 5000 start ticks are 50 s after boot. At an uptime of 80.5 s the
    // process began 30.5 s ago, and 30500 ms are taken off the wall clock.
    const double ago = upSeconds - startTicks / static_cast<double>(ticks);
    return clock_.wallMilliseconds() - static_cast<std::int64_t>(ago * 1000.0);
}

// Without an entry the window's class serves as the name. An app built from a window has by
// definition finished launching.
RunningApp X11DesktopSession::appOf(const Window& window) {
    RunningApp app;
    app.pid = window.pid;
    app.entry = window.entry;
    app.name = window.entry ? window.entry->name : window.facts.className;
    app.program = QFileInfo(window.facts.executable).fileName();
    app.launchedAtMs = launchedAtMs(window.pid);
    app.finishedLaunching = true;
    app.hidden = window.hidden;
    return app;
}

// Gives one app per process that has a window with a matching entry, in the order its first such
// window was listed. That window also supplies the name and entry.
std::vector<RunningApp> X11DesktopSession::runningApps() {
    std::vector<RunningApp> apps;
    std::vector<Window> windows = clientWindows();
    for (const Window& window : windows) {
        if (!window.entry) continue;
        const auto known =
            std::find_if(apps.begin(), apps.end(), [&](const RunningApp& a) { return a.pid == window.pid; });
        if (known != apps.end()) {
            // Hidden only when every window of it is.
            known->hidden = known->hidden && window.hidden;
            continue;
        }
        apps.push_back(appOf(window));
    }
    return apps;
}

// Gives the top-level window in front, or XCB_NONE when there is no connection, no such window or
// no focus.
std::uint32_t X11DesktopSession::activeWindow() {
    xcb_connection_t* c = connection_;
    if (c == nullptr) return XCB_NONE;
    const xcb_window_t root = rootOf(c);
    xcb_window_t window = XCB_NONE;
    if (hasWindowManager()) {
        window = windowProperty(c, root, atom(c, "_NET_ACTIVE_WINDOW"));
    } else if (auto focus = own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr))) {
        // The focus's top-level window: the child of the root that holds it.
        window = focus->focus;
        // Toolkits may focus a window nested inside the top-level one. If the focus is on 30,
        // whose parent 20 is a child of the root, the climb ends at 20. A focus of none, the root
        // or "wherever the pointer is" names no app and ends as XCB_NONE.
        while (window != XCB_NONE && window != root && window != XCB_INPUT_FOCUS_POINTER_ROOT) {
            auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
            // A window can be destroyed between two requests. There is then nothing left to climb
            // from.
            if (!tree) {
                window = XCB_NONE;
                break;
            }
            if (tree->parent == root) break;
            window = tree->parent;
        }
        if (window == root || window == XCB_INPUT_FOCUS_POINTER_ROOT) window = XCB_NONE;
    }
    return window;
}

// Unlike runningApps(), this also reports an app without an entry, so a caller can tell that
// something else is in front. The result describes the active window alone, so its hidden flag is
// not merged over the process's windows.
std::optional<RunningApp> X11DesktopSession::frontmost() {
    const xcb_window_t window = activeWindow();
    if (window == XCB_NONE) return std::nullopt;
    const std::vector<DesktopEntry> known = entries();
    const auto described = describe(window, known, entryFacts(known));
    if (!described) return std::nullopt;
    return appOf(*described);
}

bool X11DesktopSession::isRunning(std::int64_t pid) {
    // For kill(), zero and negative numbers address process groups rather than one process, so
    // they are turned away first.
    if (pid <= 0) return false;
    // Signal 0 sends nothing and only checks that the process exists. EPERM means it does, under
    // another user.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
    // A process that has ended but is not yet reaped (a launch that failed at
    // once, where nothing reaps orphans) runs no more.
    const QByteArray stat = readAll(QStringLiteral("%1/%2/stat").arg(options_.procRoot).arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    // The letter after the name's closing bracket is the process state, and Z marks one that has
    // ended. If the stat file cannot be read, the answer from kill() stands.
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

// Includes windows without a matching entry, so that closing or minimising reaches all listed
// windows of the process.
std::vector<std::uint32_t> X11DesktopSession::windowsOf(std::int64_t pid) {
    std::vector<std::uint32_t> ids;
    for (const Window& window : clientWindows()) {
        if (window.pid == pid) ids.push_back(window.id);
    }
    return ids;
}

// Brings the first listed window of the app forward. True means that the request was sent, not
// that the window is in front already: under a window manager the change comes later or may be
// refused, so callers have to check frontmost().
bool X11DesktopSession::activate(const RunningApp& app) {
    xcb_connection_t* c = connection_;
    const auto windows = c != nullptr ? windowsOf(app.pid) : std::vector<std::uint32_t>{};
    if (windows.empty()) return false;
    const xcb_window_t window = windows.front();
    if (hasWindowManager()) {
        // Source 2: a request on the user's behalf, which window managers honour.
        clientMessage(c, rootOf(c), window, atom(c, "_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0},
                      kToWindowManager);
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        // Mapping comes first because the server refuses the focus to a window that is not
        // viewable. Raising and focusing are separate requests, since without a manager neither
        // brings the other.
        xcb_map_window(c, window);
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    }
    // xcb holds requests back in a buffer, so without the flush they might not leave until some
    // later call.
    xcb_flush(c);
    return true;
}

// Asks every window of the app to close. The app may still ask its user about unsaved work or
// ignore the request, so true does not mean that it has ended.
bool X11DesktopSession::close(const RunningApp& app) {
    xcb_connection_t* c = connection_;
    const auto windows = c != nullptr ? windowsOf(app.pid) : std::vector<std::uint32_t>{};
    if (windows.empty()) return false;
    const bool managed = hasWindowManager();
    for (const std::uint32_t window : windows) {
        if (managed) {
            clientMessage(c, rootOf(c), window, atom(c, "_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2, 0, 0, 0},
                          kToWindowManager);
        } else {
            // Without a manager the session sends the window the same polite request a manager
            // would. The process is not killed and the connection is not cut.
            clientMessage(c, window, window, atom(c, "WM_PROTOCOLS"),
                          {atom(c, "WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0}, XCB_EVENT_MASK_NO_EVENT);
        }
    }
    xcb_flush(c);
    return true;
}

// Minimises all windows of the app, and reports false when it has none or nobody could carry it
// out.
bool X11DesktopSession::minimise(const RunningApp& app) {
    xcb_connection_t* c = connection_;
    const auto windows = c != nullptr ? windowsOf(app.pid) : std::vector<std::uint32_t>{};
    if (windows.empty()) return false;
    // Asks the window manager for the iconic state; with none, nothing can
    // give the window back, so it is left as it is.
    if (!hasWindowManager()) return false;
    for (const std::uint32_t window : windows) {
        // 3 is IconicState in the ICCCM, sent to the root like the other requests to the manager.
        clientMessage(c, rootOf(c), window, atom(c, "WM_CHANGE_STATE"), {3, 0, 0, 0, 0}, kToWindowManager);
    }
    xcb_flush(c);
    return true;
}

// Acts on the active window only, and only while it belongs to the given app. If another app has
// come forward since the caller looked, its window is left alone and the outcome is noWindow.
DesktopSession::MinimiseOutcome X11DesktopSession::minimiseFocusedWindow(const RunningApp& app) {
    xcb_connection_t* c = connection_;
    const xcb_window_t window = activeWindow();
    if (window == XCB_NONE) return MinimiseOutcome::noWindow;
    const auto owner = windowPid(c, window);
    if (!owner || *owner != app.pid) return MinimiseOutcome::noWindow;
    // Iconifying is the window manager's work; with none, nothing could give
    // the window back, so it is left as it is.
    if (!hasWindowManager()) return MinimiseOutcome::refused;
    clientMessage(c, rootOf(c), window, atom(c, "WM_CHANGE_STATE"), {3, 0, 0, 0, 0}, kToWindowManager);
    xcb_flush(c);
    return MinimiseOutcome::minimised;
}

// An app counts as hidden when all its windows are, so hiding is minimising each of them. It fails
// under the same conditions.
bool X11DesktopSession::hide(const RunningApp& app) {
    return minimise(app);
}

std::optional<DesktopEntry> X11DesktopSession::defaultApp(const QString& mimeType) {
    return desktop_control::defaultApp(mimeType, entries(), options_.defaultApps);
}

// Opens an app, a target with a given app, or a target with the desktop's default. The callback
// may run before this returns: when there is no connection, when a running app is brought forward,
// when the start fails and when no app was named. Otherwise it runs once waitForWindow() reaches a
// verdict.
void X11DesktopSession::open(const OpenRequest& request, std::function<void(std::optional<RunningApp>)> done) {
    if (connection_ == nullptr) return done(std::nullopt);
    // A path wins over a URL when both are set.
    const QString target = !request.path.isEmpty() ? request.path : request.url;
    if (request.entry && target.isEmpty()) {
        // An app that runs comes forward instead of starting once more.
        for (const RunningApp& app : runningApps()) {
            // If activation fails, the search goes on to the next instance, and in the end the app
            // is started after all. A request with a target never gets here, because the target
            // has to be handed to the program.
            if (app.entry && app.entry->id == request.entry->id && activate(app)) return done(app);
        }
    }
    std::optional<QStringList> command;
    if (request.entry) {
        command = execArguments(request.entry->exec, target);
    } else if (!target.isEmpty()) {
        command = QStringList{QStringLiteral("xdg-open"), target};
    }
    // No command comes from a request with neither app nor target, or from an Exec line that
    // yields none. Both end like a program that could not be started.
    const auto pid = command ? launched_.start(*command) : std::nullopt;
    if (!pid) return done(std::nullopt);
    if (!request.entry) {
        // The desktop's default app shows it; which one is not known here.
        launched_.release(*pid);
        RunningApp opener;
        // This is the process id of xdg-open, not of the app that ends up showing the target.
        opener.pid = *pid;
        return done(opener);
    }
    RunningApp starting;
    starting.pid = *pid;
    starting.entry = request.entry;
    starting.name = request.entry->name;
    starting.launchedAtMs = clock_.wallMilliseconds();
    // Stays false in the answer when the launch is reported before any window was seen, so callers
    // can tell opening from open.
    starting.finishedLaunching = false;
    starting.program = QFileInfo(command->front()).fileName();
    waitForWindow(std::move(starting), clock_.uptime(), std::nullopt, std::move(done));
}

// One look at a starting app, repeated by timer until there is an answer. The start time and the
// time its end was noticed travel along as arguments, so several launches can be followed at once.
// The given app must have an entry, which open() ensures.
void X11DesktopSession::waitForWindow(RunningApp starting, double startedAt, std::optional<double> endedAt,
                                      std::function<void(std::optional<RunningApp>)> done) {
    const std::int64_t pid = starting.pid;
    for (const RunningApp& app : runningApps()) {
        // The entry is compared as well because the started process may pass the work to another
        // one, whose window then has a different process id.
        if (app.pid == pid || (app.entry && app.entry->id == starting.entry->id)) {
            // Every way out releases the process before answering, and only the waiting case keeps
            // it tracked.
            launched_.release(pid);
            return done(app);
        }
    }
    const double now = clock_.uptime();
    const auto status = launched_.exitStatus(pid);
    // Keeps the first moment the end was noticed. For a start at 10.0 s and an end seen at 10.3 s,
    // a look at 10.8 s passes on 0.8 s since the start and 0.5 s since the end.
    if (status && !endedAt) endedAt = now;
    switch (launchOutcome({now - startedAt, status, endedAt ? now - *endedAt : 0.0})) {
        case LaunchOutcome::failed:
            launched_.release(pid);
            return done(std::nullopt);
        // Neither case has a window to report, so the answer is the app as it was started, with
        // its launch still marked unfinished.
        case LaunchOutcome::handedOver:
        case LaunchOutcome::opening:
            launched_.release(pid);
            return done(starting);
        case LaunchOutcome::waiting:
            break;
    }
    // The lambda is mutable so that the app and the callback can be moved on into the next round
    // instead of being copied.
    scheduler_.after(kWindowCheck,
                     [this, starting = std::move(starting), startedAt, endedAt, done = std::move(done)]() mutable {
                         waitForWindow(std::move(starting), startedAt, endedAt, std::move(done));
                     });
}

}  // namespace zivo::host::desktop_control
