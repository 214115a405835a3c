// The X11 window system on an X server of the test's own (Xvfb, no window
// manager): what it sets on a window holds when Qt gives the window a new
// native window, as Qt does when a window is shown after its stays-on-top
// flag changed (Zivo's windows step aside and float again that way); and the
// pointer tells the moves and presses made for every client.
#include "host/panels/x11_desktop.h"
#include "testing/qt/qt_test_support.h"

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zivo::host::panels {
namespace {

using Rects = std::vector<QRect>;

class X11WindowSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        server_ = ::fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            ::dup2(fds[1], 3);
            // -noreset: a client connecting while the server resets after its
            // last one left would be turned away.
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
                     static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "needs Xvfb: run scripts/install-deps";
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        static int argc = 3;
        static char name[] = "x11_window_system_test";
        static char option[] = "-platform";
        static char platform[] = "xcb";
        static char* argv[] = {name, option, platform, nullptr};
        app_ = new QApplication(argc, argv);
    }

    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
    }

    void SetUp() override {
        window_ = std::make_unique<QWidget>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        window_->setAttribute(Qt::WA_TranslucentBackground);
        window_->setGeometry(0, 600, 800, 160);
    }

    xcb_connection_t* connection() const {
        return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    }
    xcb_window_t shown() const { return static_cast<xcb_window_t>(window_->windowHandle()->winId()); }

    // The rectangles of the shape of a kind the native window on screen has.
    Rects shape(xcb_shape_kind_t kind) const {
        xcb_connection_t* c = connection();
        std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
            xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, shown(), kind), nullptr), &std::free);
        Rects rects;
        if (reply) {
            const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
            for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
                rects.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height);
            }
        }
        return rects;
    }

    // Floats the shown window the other way and shows it again, as a step
    // aside does; the window on screen must then be a new one.
    void stepAside() {
        const xcb_window_t before = shown();
        window_->setWindowFlag(Qt::WindowStaysOnTopHint, !window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        window_->show();
        ASSERT_NE(shown(), before) << "Qt kept the native window: the case this test covers did not arise";
    }

    static inline pid_t server_ = 0;
    static inline QApplication* app_ = nullptr;
    X11WindowSystem windows_;
    std::unique_ptr<QWidget> window_;
};

TEST_F(X11WindowSystemTest, ANewNativeWindowLetsTheMouseThroughAndShowsWhatWasShown) {
    windows_.setIgnoresMouseEvents(*window_, true);
    windows_.setShownArea(*window_, Rects{QRect(10, 20, 30, 40)});
    window_->show();
    for (int step = 0; step < 2; ++step) {
        stepAside();
        EXPECT_EQ(shape(XCB_SHAPE_SK_INPUT), Rects{}) << "after " << step + 1 << " changes of level";
        EXPECT_EQ(shape(XCB_SHAPE_SK_BOUNDING), Rects{QRect(10, 20, 30, 40)});
    }
}

TEST_F(X11WindowSystemTest, ANewNativeWindowTakesTheMouseOnlyOverItsArea) {
    windows_.setMouseArea(*window_, {QRect(100, 10, 50, 60)});
    window_->show();
    stepAside();
    EXPECT_EQ(shape(XCB_SHAPE_SK_INPUT), Rects{QRect(100, 10, 50, 60)});
}

TEST_F(X11WindowSystemTest, WhatIsSetWhileTheLevelChangesHiddenReachesTheWindowShownLater) {
    windows_.setIgnoresMouseEvents(*window_, true);
    window_->show();
    window_->hide();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    windows_.setMouseArea(*window_, {QRect(5, 5, 10, 10)});
    const xcb_window_t before = shown();
    window_->show();
    ASSERT_NE(shown(), before);
    EXPECT_EQ(shape(XCB_SHAPE_SK_INPUT), Rects{QRect(5, 5, 10, 10)});
}

TEST_F(X11WindowSystemTest, AWindowThatTakesTheMouseEverywhereDoesSoWhateverItsSize) {
    windows_.setIgnoresMouseEvents(*window_, true);
    windows_.setIgnoresMouseEvents(*window_, false);
    window_->show();
    stepAside();
    window_->resize(900, 200);
    QApplication::processEvents();
    EXPECT_EQ(shape(XCB_SHAPE_SK_INPUT), Rects{QRect(0, 0, 900, 200)});
}

}  // namespace
}  // namespace zivo::host::panels

namespace zivo::host::panels {
namespace {

// Moves and presses made through XTEST on a connection of their own, as
// another client's input reaches the server.
TEST_F(X11WindowSystemTest, ThePointerTellsMovesAndPressesMadeForAnyClient) {
    X11Pointer pointer;
    int moves = 0;
    std::vector<std::pair<char, Qt::MouseButton>> buttons;
    QObject::connect(&pointer, &Pointer::moved, [&] { ++moves; });
    QObject::connect(&pointer, &Pointer::pressed, [&](Qt::MouseButton b) { buttons.emplace_back('+', b); });
    QObject::connect(&pointer, &Pointer::released, [&](Qt::MouseButton b) { buttons.emplace_back('-', b); });
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const auto fake = [&](std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0) {
        xcb_test_fake_input(other, type, detail, XCB_CURRENT_TIME, root, x, y, 0);
        xcb_flush(other);
    };
    fake(XCB_MOTION_NOTIFY, 0, 300, 200);
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return moves > 0; }));
    EXPECT_EQ(pointer.position(), (ScreenPoint{300, 200}));
    fake(XCB_BUTTON_PRESS, 3);
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !buttons.empty(); }));
    EXPECT_EQ(pointer.buttons(), Qt::RightButton);
    fake(XCB_BUTTON_RELEASE, 3);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return buttons.size() == 4; }));
    EXPECT_EQ(buttons,
              (std::vector<std::pair<char, Qt::MouseButton>>{
                  {'+', Qt::RightButton}, {'-', Qt::RightButton}, {'+', Qt::LeftButton}, {'-', Qt::LeftButton}}));
    xcb_disconnect(other);
}

}  // namespace
}  // namespace zivo::host::panels
