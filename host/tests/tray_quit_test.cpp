// Zivo on a virtual X server of its own with a tray host: its status item
// appears, and choosing Quit in its menu ends it with status 0.
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* reply) {
    return Reply<T>(reply, &std::free);
}

struct Box {
    int x, y, width, height;

    bool inside(const Box& outer) const {
        return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
               y + height <= outer.y + outer.height;
    }
};

class XServer {
public:
    ~XServer() {
        if (c_ != nullptr) {
            xcb_disconnect(c_);
        }
    }
    bool connect(const QString& display) {
        c_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c_) != 0) {
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // A day ahead of the server's clock: see keyboardGrabbedElsewhere.
        const std::optional<xcb_timestamp_t> now = serverTime();
        if (!now) {
            return false;
        }
        probeTime_ = *now + 24 * 60 * 60 * 1000;
        return true;
    }

    Box screen() const {
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        return {0, 0, s->width_in_pixels, s->height_in_pixels};
    }

    // A viewable window of the process whose size the filter accepts.
    std::optional<Box> findWindow(qint64 pid, const std::function<bool(const Box&)>& accept) {
        return search(root_, pid, accept);
    }

    void click(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }

    // Whether another client holds the keyboard, as an open menu does: only
    // then do typed keys reach it. The probe is stamped later than the
    // server's clock, so the server answers it "invalid time" rather than
    // handing the keyboard over, unless another client holds the keyboard:
    // a probe that took the keyboard between the menu's mapping and the
    // menu's own grab would make that grab fail.
    bool keyboardGrabbedElsewhere() {
        auto reply = own(xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 0, root_, probeTime_, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
        return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    }

    void typeKey(xcb_keysym_t keysym) {
        const auto code = keycode(keysym);
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }

private:
    // The stamp the server gives a property change on a window of the test's own.
    std::optional<xcb_timestamp_t> serverTime() {
        const xcb_window_t w = xcb_generate_id(c_);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c_);
        std::optional<xcb_timestamp_t> time;
        while (!time) {
            auto event = own(xcb_wait_for_event(c_));
            if (!event) {
                break;
            }
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
            }
        }
        xcb_destroy_window(c_, w);
        xcb_flush(c_);
        return time;
    }

    xcb_atom_t atom(const char* name) {
        auto reply = own(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    std::optional<Box> search(xcb_window_t window, qint64 pid, const std::function<bool(const Box&)>& accept) {
        auto tree = own(xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr));
        if (!tree) {
            return std::nullopt;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t w = children[i];
            auto attributes = own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && pidOf(w) == pid) {
                auto geometry = own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
                auto origin =
                    own(xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
                if (geometry && origin) {
                    const Box box{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
                    if (accept(box)) {
                        return box;
                    }
                }
            }
            if (auto found = search(w, pid, accept)) {
                return found;
            }
        }
        return std::nullopt;
    }

    std::optional<qint64> pidOf(xcb_window_t w) {
        auto reply = own(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto map = own(xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
        if (!map) {
            return 0;
        }
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int k = 0; k < count; ++k) {
            for (int j = 0; j < map->keysyms_per_keycode; ++j) {
                if (syms[k * map->keysyms_per_keycode + j] == keysym) {
                    return static_cast<xcb_keycode_t>(setup->min_keycode + k);
                }
            }
        }
        return 0;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_timestamp_t probeTime_ = XCB_CURRENT_TIME;
};

// Ends a started process when the test leaves early.
struct Started {
    QProcess process;
    ~Started() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

}  // namespace

TEST(ZivoTray, TheStatusItemAppearsAndQuitEndsZivoWithStatusZero) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString trayHost = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    ASSERT_FALSE(xvfb.isEmpty() || trayHost.isEmpty()) << "needs Xvfb and trayer: run scripts/install-deps";
    QTemporaryDir dir;
    Started server;
    // -noreset: a client connecting while the server resets after its last
    // one left would be turned away.
    server.process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return server.process.canReadLine(); }, 10s));
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.process.readLine().trimmed());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    Started tray;
    tray.process.setProcessEnvironment(env);
    tray.process.start(trayHost, {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                  QStringLiteral("--height"), QStringLiteral("32")});
    ASSERT_TRUE(tray.process.waitForStarted(5000));

    XServer x;
    ASSERT_TRUE(x.connect(display));
    // The tray host owns the tray selection before Zivo looks for it.
    const auto small = [](const Box& b) { return b.width <= 64 && b.height <= 64 && b.width > 1; };
    const auto trayPanel = [&] {
        return x.findWindow(tray.process.processId(), [](const Box& b) { return b.height == 32; });
    };
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return trayPanel().has_value(); }, 10s));

    Started zivo;
    zivo.process.setProcessEnvironment(env);
    zivo.process.start(QStringLiteral(ZIVO_PROGRAM), {});
    ASSERT_TRUE(zivo.process.waitForStarted(5000));
    // The icon shows first where the tray host embeds it, past the screen's
    // edge, and takes its place once the panel has grown to hold it and moved
    // back onto the screen: a click before that misses it.
    std::optional<Box> icon;
    ASSERT_TRUE(zivo::testing::waitUntil(
        [&] {
            icon = x.findWindow(zivo.process.processId(), small);
            const std::optional<Box> panel = trayPanel();
            return icon && panel && icon->inside(*panel) && panel->inside(x.screen());
        },
        15s))
        << "no status item in the tray";

    // The home window coming up would close a menu opened before it, so the
    // click waits for it to be on the screen.
    const auto homeShape = [](const Box& b) { return b.width >= 1000 && b.height >= 420; };
    ASSERT_TRUE(
        zivo::testing::waitUntil([&] { return x.findWindow(zivo.process.processId(), homeShape).has_value(); }, 30s))
        << "the home window never showed";

    // A left click opens the menu; Up picks its last item, Quit Zivo.
    const auto menuShape = [](const Box& b) { return b.height > 200 && b.width < 600; };
    x.click(icon->x + icon->width / 2, icon->y + icon->height / 2);
    ASSERT_TRUE(zivo::testing::waitUntil(
        [&] { return x.findWindow(zivo.process.processId(), menuShape).has_value() && x.keyboardGrabbedElsewhere(); },
        20s))
        << "the menu did not open and take the keyboard";
    x.typeKey(0xff52);  // Up
    x.typeKey(0xff0d);  // Return
    ASSERT_TRUE(zivo.process.waitForFinished(30000)) << zivo.process.readAllStandardError().toStdString();
    EXPECT_EQ(zivo.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zivo.process.exitCode(), 0) << zivo.process.readAllStandardError().toStdString();
}
