#include "host/panels/x11_desktop.h"

#include "host/panels/buddy_log.h"
#include "host/panels/xcb_properties.h"

#include <QtGui/qguiapplication_platform.h>
#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <QFileInfo>

#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace zivo::host::panels {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

using xcb::atom;
using xcb::own;
using xcb::pidOf;
using xcb::property32;
using xcb::rootOf;

// Asks the window manager to change a mapped window's state; an unmapped
// window carries the property itself until it is mapped.
void sendRootMessage(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[3] = 1;  // from a normal application
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Moves closer together than this are told once: a fast mouse reports a
// thousand a second, and the windows that follow the pointer need a frame's.
constexpr std::chrono::milliseconds kMoveGap{16};

std::optional<Qt::MouseButton> mouseButton(std::uint32_t detail) {
    switch (detail) {
        case 1:
            return Qt::LeftButton;
        case 2:
            return Qt::MiddleButton;
        case 3:
            return Qt::RightButton;
        default:
            return std::nullopt;  // the wheel's clicks and extra buttons
    }
}

}  // namespace

X11Pointer::X11Pointer() {
    moveLater_.setSingleShot(true);
    connect(&moveLater_, &QTimer::timeout, this, &X11Pointer::tellMoved);
    if (connection() == nullptr) {
        return;
    }
    events_ = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* input =
        xcb_connection_has_error(events_) == 0 ? xcb_get_extension_data(events_, &xcb_input_id) : nullptr;
    // Raw events reach every client also while another holds a grab (a
    // window manager moving a window) from version 2.1 on.
    xcb::Reply<xcb_input_xi_query_version_reply_t> version(nullptr, &std::free);
    if (input != nullptr && input->present) {
        version = own(xcb_input_xi_query_version_reply(events_, xcb_input_xi_query_version(events_, 2, 2), nullptr));
    }
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
        qCWarning(zivoBuddyLog,
                  "the X server reports no pointer events of other windows: the strip and the "
                  "home window follow the pointer only over themselves");
        xcb_disconnect(events_);
        events_ = nullptr;
        return;
    }
    inputOpcode_ = input->major_opcode;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
             XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                 XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_input_xi_select_events(events_, rootOf(events_), 1, &select.head);
    xcb_flush(events_);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(events_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11Pointer::readEvents);
}

X11Pointer::~X11Pointer() {
    notifier_.reset();
    if (events_ != nullptr) {
        xcb_disconnect(events_);
    }
}

void X11Pointer::readEvents() {
    bool moved = false;
    while (auto event = own(xcb_poll_for_event(events_))) {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC) {
            continue;
        }
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        if (generic->extension != inputOpcode_) {
            continue;
        }
        switch (generic->event_type) {
            case XCB_INPUT_RAW_MOTION:
                moved = true;
                break;
            case XCB_INPUT_RAW_BUTTON_PRESS:
            case XCB_INPUT_RAW_BUTTON_RELEASE: {
                const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event.get());
                if (const auto button = mouseButton(raw->detail)) {
                    if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                        Q_EMIT pressed(*button);
                    } else {
                        Q_EMIT released(*button);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    if (xcb_connection_has_error(events_) != 0) {
        // The X server went away; the toolkit's own connection ends Zivo.
        notifier_->setEnabled(false);
        return;
    }
    if (moved) {
        tellMoved();
    }
}

void X11Pointer::tellMoved() {
    if (sinceMoved_.isValid() && !sinceMoved_.hasExpired(kMoveGap.count())) {
        if (!moveLater_.isActive()) {
            moveLater_.start(kMoveGap - std::chrono::milliseconds(sinceMoved_.elapsed()));
        }
        return;
    }
    moveLater_.stop();
    sinceMoved_.start();
    Q_EMIT moved();
}

ScreenPoint X11Pointer::position() const {
    const QPoint p = QCursor::pos();
    return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}

Qt::MouseButtons X11Pointer::buttons() const {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return QGuiApplication::mouseButtons();
    }
    auto reply = own(xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr));
    if (!reply) {
        return QGuiApplication::mouseButtons();
    }
    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, reply->mask & XCB_KEY_BUT_MASK_BUTTON_1);
    buttons.setFlag(Qt::MiddleButton, reply->mask & XCB_KEY_BUT_MASK_BUTTON_2);
    buttons.setFlag(Qt::RightButton, reply->mask & XCB_KEY_BUT_MASK_BUTTON_3);
    return buttons;
}

namespace {

// The X window that shows `window` now. QWidget::winId() goes on naming a
// native window Qt replaced until the widget is next created; its QWindow
// names the one on screen.
xcb_window_t nativeWindow(QWidget& window) {
    if (window.windowHandle() == nullptr) {
        window.winId();
    }
    return static_cast<xcb_window_t>(window.windowHandle()->winId());
}

std::vector<xcb_rectangle_t> xcbRects(const std::vector<QRect>& rects) {
    std::vector<xcb_rectangle_t> out;
    out.reserve(rects.size());
    for (const QRect& r : rects) {
        out.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                       static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    }
    return out;
}

// None removes the window's own shape of that kind: it follows the window.
void writeShape(xcb_connection_t* c, xcb_window_t id, xcb_shape_kind_t kind,
                const std::optional<std::vector<QRect>>& area) {
    if (area) {
        const auto rects = xcbRects(*area);
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             static_cast<std::uint32_t>(rects.size()), rects.data());
    } else {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_NONE);
    }
}

void writeOnAllDesktops(xcb_connection_t* c, xcb_window_t id) {
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    const std::uint32_t all = 0xFFFFFFFFu;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &all);
    sendRootMessage(c, id, desktop, all, 0);
}

void writeSkipTaskbar(xcb_connection_t* c, xcb_window_t id, bool skip) {
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    auto atoms = property32(c, id, state, XCB_ATOM_ATOM);
    std::erase(atoms, skipTaskbar);
    if (skip) {
        atoms.push_back(skipTaskbar);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    sendRootMessage(c, id, state, skip ? 1 : 0, skipTaskbar);
}

}  // namespace

X11WindowSystem::Settings& X11WindowSystem::settingsOf(xcb_connection_t* c, QWidget& window) {
    const auto [it, added] = settings_.try_emplace(&window);
    if (added) {
        window.installEventFilter(this);
        nativeWindow(window);
        window.windowHandle()->installEventFilter(this);
        connect(&window, &QObject::destroyed, this, [this, gone = &window] { settings_.erase(gone); });
        it->second.writtenTo = nativeWindow(window);
    } else {
        follow(c, window, it->second);
    }
    return it->second;
}

void X11WindowSystem::follow(xcb_connection_t* c, QWidget& window, Settings& s) {
    const xcb_window_t id = nativeWindow(window);
    if (id == s.writtenTo) {
        return;
    }
    s.writtenTo = id;
    s.exposed = false;
    writeShape(c, id, XCB_SHAPE_SK_INPUT, s.input);
    writeShape(c, id, XCB_SHAPE_SK_BOUNDING, s.shown);
    if (s.onAllDesktops) {
        writeOnAllDesktops(c, id);
    }
    if (s.skipTaskbar) {
        writeSkipTaskbar(c, id, *s.skipTaskbar);
    }
    xcb_flush(c);
    qCDebug(zivoBuddyLog, "window \"%s\" has a new native window: its shapes and hints are set on it again",
            qUtf8Printable(window.windowTitle()));
}

bool X11WindowSystem::eventFilter(QObject* watched, QEvent* event) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return false;
    }
    if (event->type() == QEvent::ShowToParent) {
        // Sent right after the native window is mapped, in the same call: Qt
        // makes the new one just before it maps it, and tells nothing else.
        const auto it = settings_.find(static_cast<QWidget*>(watched));
        if (it != settings_.end()) {
            follow(c, *it->first, it->second);
        }
    } else if (event->type() == QEvent::Expose) {
        // A window manager learns a window's input shape only from changes
        // made once it has taken the window in (openbox shapes its frame so);
        // a new window shows once it is taken in.
        for (auto& [window, s] : settings_) {
            if (window->windowHandle() == watched && !s.exposed && s.writtenTo != 0) {
                s.exposed = true;
                writeShape(c, s.writtenTo, XCB_SHAPE_SK_INPUT, s.input);
                xcb_flush(c);
            }
        }
    }
    return false;
}

void X11WindowSystem::setIgnoresMouseEvents(QWidget& window, bool ignore) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    // An empty input shape: the server hands every pointer event to the window
    // beneath. None: the input area follows the window, whatever its size.
    auto& input = settingsOf(c, window).input;
    input = ignore ? std::optional<std::vector<QRect>>(std::in_place) : std::nullopt;
    writeShape(c, nativeWindow(window), XCB_SHAPE_SK_INPUT, input);
    xcb_flush(c);
}

void X11WindowSystem::setMouseArea(QWidget& window, const std::vector<QRect>& area) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    // The input shape is in device pixels, the area in the window's points.
    const qreal ratio = window.devicePixelRatioF();
    std::vector<QRect> pixels;
    pixels.reserve(area.size());
    for (const QRect& r : area) {
        pixels.push_back(QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect());
    }
    auto& input = settingsOf(c, window).input;
    input = std::move(pixels);
    writeShape(c, nativeWindow(window), XCB_SHAPE_SK_INPUT, input);
    xcb_flush(c);
}

void X11WindowSystem::setShownArea(QWidget& window, const std::optional<std::vector<QRect>>& area) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    settingsOf(c, window).shown = area;
    writeShape(c, nativeWindow(window), XCB_SHAPE_SK_BOUNDING, area);
    xcb_flush(c);
}

void X11WindowSystem::setOnAllDesktops(QWidget& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    settingsOf(c, window).onAllDesktops = true;
    writeOnAllDesktops(c, nativeWindow(window));
    xcb_flush(c);
}

void X11WindowSystem::setSkipTaskbar(QWidget& window, bool skip) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    settingsOf(c, window).skipTaskbar = skip;
    writeSkipTaskbar(c, nativeWindow(window), skip);
    xcb_flush(c);
}

std::optional<std::vector<full_screen::WindowEntry>> X11WindowSystem::onScreenWindows() const {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t root = rootOf(c);
    auto list = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!list || list->format != 32) {
        return std::nullopt;
    }
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    std::vector<full_screen::WindowEntry> entries;
    // The stacking list runs bottom to top; the answer lists the front first.
    for (int i = count - 1; i >= 0; --i) {
        const xcb_window_t w = windows[i];
        auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        full_screen::WindowEntry entry;
        entry.ownerPid = pidOf(c, w);
        const auto types = property32(c, w, type, XCB_ATOM_ATOM);
        entry.layer = (types.empty() || types.front() == normal) ? 0 : 1;
        auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
        auto origin = own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr));
        if (geometry && origin) {
            entry.bounds = ScreenRect{static_cast<double>(origin->dst_x), static_cast<double>(origin->dst_y),
                                      static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
        }
        entries.push_back(entry);
    }
    return entries;
}

X11Compositing::X11Compositing() {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    // The screen DISPLAY names, whose root the toolkit uses.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) {
        screen = 0;
    }
    std::free(host);
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && roots.rem > 1; ++i) {
        xcb_screen_next(&roots);
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    selection_ = atom(c, name.c_str());
    auto owner = own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr));
    active_ = owner && owner->owner != XCB_NONE;

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes != nullptr && xfixes->present) {
        own(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        selectionNotify_ = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        // A window of our own to hear on, so the toolkit's own interest in
        // this selection (on the root) stays as it set it.
        window_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, roots.data->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(c, window_, selection_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c);
        qApp->installNativeEventFilter(this);
    }
    qCInfo(zivoBuddyLog, "%s",
           active_ ? "a compositing manager runs: the windows are blended"
                   : "no compositing manager: each window shows only what it paints");
}

X11Compositing::~X11Compositing() {
    if (window_ == 0) {
        return;
    }
    if (qApp != nullptr) {
        qApp->removeNativeEventFilter(this);
    }
    if (xcb_connection_t* c = connection()) {
        xcb_destroy_window(c, window_);
        xcb_flush(c);
    }
}

bool X11Compositing::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != selectionNotify_) {
        return false;
    }
    const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
    if (notify->window != window_ || notify->selection != selection_) {
        return false;
    }
    const bool active = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE;
    if (active != active_) {
        active_ = active;
        Q_EMIT changed(active);
        // Once the windows have been told, so that the line is true when read.
        qCInfo(zivoBuddyLog, "%s",
               active ? "a compositing manager started: the windows are whole again"
                      : "the compositing manager ended: each window shows only what it paints");
    }
    return false;
}

X11AppWatcher::X11AppWatcher() {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    activeWindowAtom_ = atom(c, "_NET_ACTIVE_WINDOW");
    // Add property changes of the root window to what this client already hears.
    const xcb_window_t root = rootOf(c);
    auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    qApp->installNativeEventFilter(this);
}

X11AppWatcher::~X11AppWatcher() {
    if (qApp != nullptr) {
        qApp->removeNativeEventFilter(this);
    }
    for (auto& [pid, notifier] : watched_) {
        ::close(static_cast<int>(notifier->socket()));
    }
}

std::optional<QString> X11AppWatcher::appIdentifier(std::int64_t pid) const {
    QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (program.isEmpty()) {
        return std::nullopt;
    }
    // The kernel marks a program replaced on disk while it runs.
    program.remove(QLatin1String(" (deleted)"));
    return QFileInfo(program).fileName();
}

void X11AppWatcher::watchTermination(std::int64_t pid) {
    if (pid <= 0 || watched_.count(pid) != 0) {
        return;
    }
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
    if (fd < 0) {
        // No such process any more: it has ended.
        QMetaObject::invokeMethod(
            this, [this, pid] { Q_EMIT appTerminated(pid); }, Qt::QueuedConnection);
        return;
    }
    // A pidfd becomes readable when its process ends.
    auto notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd), QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, pid] { ended(pid); });
    watched_[pid] = std::move(notifier);
}

void X11AppWatcher::ended(std::int64_t pid) {
    const auto it = watched_.find(pid);
    if (it == watched_.end()) {
        return;
    }
    it->second->setEnabled(false);
    ::close(static_cast<int>(it->second->socket()));
    // The notifier is inside its own signal: let it go on the next turn.
    it->second.release()->deleteLater();
    watched_.erase(it);
    Q_EMIT appTerminated(pid);
}

std::optional<std::int64_t> X11AppWatcher::frontmostPid() const {
    xcb_connection_t* c = connection();
    if (c == nullptr || activeWindowAtom_ == 0) {
        return std::nullopt;
    }
    const auto active = property32(c, rootOf(c), activeWindowAtom_, XCB_ATOM_WINDOW);
    if (active.empty() || active.front() == XCB_NONE) {
        return std::nullopt;
    }
    return pidOf(c, active.front());
}

bool X11AppWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || activeWindowAtom_ == 0) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->atom == activeWindowAtom_) {
            Q_EMIT activeAppChanged();
        }
    }
    return false;
}

}  // namespace zivo::host::panels
