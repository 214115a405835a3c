/*
 * Runs the main window on fake screens and timers and checks where it opens, how it tells the app
 * that it is shown, and how it closes. TestApp plays the app's side of zivo/window and can answer,
 * refuse or stay without a handler. Time moves only through advance, in milliseconds, while settle
 * lets pending messages arrive, so the retry and fallback limits can be tested to the step. Cases
 * that need another start call stop first, which takes the services down before the window.
 */
#include "host/runner/tests/host_test_support.h"

#include "host/defaults/host_defaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QKeyEvent>

using namespace zivo::host;
using namespace zivo::host::testing;

namespace {

class MainWindowTest : public ::testing::Test, public HostFixture {
protected:
    // Call it before start, which creates the HostDefaults object on this file.
    void writeDefaults(const QByteArray& json) {
        QDir().mkpath(directory.filePath(QStringLiteral("Zivo")));
        QFile file(defaultsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
};

}  // namespace

TEST_F(MainWindowTest, FreshConfigOpensCentredOnTheMainScreen) {
    MainWindow& w = start();
    // Centred on 1920 by 1080: (1920 - 1100) / 2 = 410 and (1080 - 760) / 2 = 160.
    EXPECT_EQ(w.frameRect(), (ScreenRect{410, 160, 1100, 760}));
    EXPECT_EQ(w.windowTitle(), "Zivo");
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.testAttribute(Qt::WA_TranslucentBackground));
}

// The second screen is 800 high, so the height shrinks to 752. A centre of 2560, 400 then gives x
// = 2560 - 550 = 2010 and y = 400 - 376 = 24. For 3150, 780 the window would pass the right and
// bottom edges, so it is moved back to 3200 - 1100 = 2100 and 800 - 752 = 48. The other rows fall
// back to the centre of the main screen.
TEST_F(MainWindowTest, SavedCentreOpensOnItsScreenAndMalformedOnesAreIgnored) {
    screens.frames = {{0, 0, 1920, 1080}, {1920, 0, 1280, 800}};
    screens.main = screens.frames.front();
    const struct {
        const char* json;
        ScreenRect expected;
    } cases[] = {
        {R"({"ZivoWindowCentre": [2560, 400]})", {2010, 24, 1100, 752}},
        {R"({"ZivoWindowCentre": [3150, 780]})", {2100, 48, 1100, 752}},   // clamped inside
        {R"({"ZivoWindowCentre": [9000, 9000]})", {410, 160, 1100, 760}},  // display gone
        {R"({"ZivoWindowCentre": [2560]})", {410, 160, 1100, 760}},
        {R"({"ZivoWindowCentre": [2560, 400, 1]})", {410, 160, 1100, 760}},
        {R"({"ZivoWindowCentre": ["2560", 400]})", {410, 160, 1100, 760}},
        {R"({"ZivoWindowCentre": [true, 400]})", {410, 160, 1100, 760}},
        {R"({"ZivoWindowCentre": "2560,400"})", {410, 160, 1100, 760}},
        {R"(not json at all)", {410, 160, 1100, 760}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The host of the previous row goes before its file is replaced; on the first row nothing
        // is running yet.
        stop();
        writeDefaults(c.json);
        EXPECT_EQ(start().frameRect(), c.expected);
    }
}

TEST_F(MainWindowTest, WindowIsVisibleBeforeTheFirstWindowShown) {
    start();
    ASSERT_EQ(app.count("windowShown"), 1);
    EXPECT_TRUE(app.windowVisibleAtShown.front());
    advance(20000);
    EXPECT_EQ(app.count("windowShown"), 1);  // answered: no resend
}

TEST_F(MainWindowTest, WindowShownIsSentAtMost41TimesToAnAppWithoutHandler) {
    app.installOnStart = false;
    // The app has no handler to count with, so the sends are counted from the channel trace in the
    // log.
    qputenv("ZIVO_CHANNEL_TRACE", "1");
    zivo::testing::LogCapture log;
    start();
    advance(15000);
    qunsetenv("ZIVO_CHANNEL_TRACE");
    const auto sends = std::count_if(log.lines().begin(), log.lines().end(), [](const QString& line) {
        return line.contains(QLatin1String("zivo/window windowShown host->app call"));
    });
    // The first send and 40 resends. At four resends a second, as the next test has it, they take
    // 10 seconds and fit in the 15 that pass.
    EXPECT_EQ(sends, 41);
    EXPECT_TRUE(timers.pending().empty());  // nothing runs on, not even a look at the pointer
}

TEST_F(MainWindowTest, WindowShownReachesAnAppThatInstallsItsHandlerLateOnce) {
    app.installOnStart = false;
    start();
    advance(1000);  // four resends answered not-implemented
    // The handler arrives between two resends; the next one is answered, which ends the sequence,
    // so the count stays at one.
    app.install();
    advance(15000);
    EXPECT_EQ(app.count("windowShown"), 1);
}

TEST_F(MainWindowTest, WindowShownRetryStopsWhenTheWindowIsHidden) {
    app.installOnStart = false;
    int sends = 0;
    MainWindow& w = start();
    app.window->setMethodCallHandler(
        [&](const zivo::engine::MethodCall& call, std::unique_ptr<zivo::engine::MethodResult> r) {
            if (call.method == QLatin1String("windowShown")) {
                ++sends;
                // Refusing keeps the host retrying, which the test needs in order to see the
                // retries stop on hiding.
                r->notImplemented();
            }
        });
    advance(600);
    w.hideNow();
    const int atHide = sends;
    advance(15000);
    // Leaves room for one message that was already on its way when the window was hidden.
    EXPECT_LE(sends, atHide + 1);
    w.present();  // a new sequence of its own
    settle();
    EXPECT_GT(sends, atHide);
}

namespace {
struct CloseCase {
    const char* name;
    TestApp::CloseAnswer answer;
    bool appHides;
    int hiddenAfterMs;  // when the window is hidden: 0 at once, else by the fallback
};
}  // namespace

TEST_F(MainWindowTest, CloseFlowHidesByAnswerAppOrFallback) {
    const CloseCase cases[] = {
        {"app answers null and hides", TestApp::CloseAnswer::Null, true, 0},
        {"app answers null but never hides", TestApp::CloseAnswer::Null, false, 3000},
        {"app answers an error", TestApp::CloseAnswer::Error, false, 0},
        {"app answers not-implemented", TestApp::CloseAnswer::NotImplemented, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stop();
        // The same TestApp serves all the rows, so its record is emptied for the count below.
        app.received.clear();
        app.closeAnswer = c.answer;
        app.hideAfterClose = c.appHides;
        MainWindow& w = start();
        w.close();
        settle();
        EXPECT_EQ(app.count("closeRequested"), 1);
        if (c.hiddenAfterMs == 0) {
            EXPECT_FALSE(w.isVisible());
        } else {
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.closing());
            // Stops 50 ms short of the limit: still visible at 2950 ms, hidden at 3000 ms.
            advance(c.hiddenAfterMs - 50);
            EXPECT_TRUE(w.isVisible());
            advance(50);
            EXPECT_FALSE(w.isVisible());
        }
        EXPECT_FALSE(w.closing());
        // The saved centre is written when the window hides.
        HostDefaults reread(defaultsPath());
        // The centre of the opening frame: 410 + 550 = 960 and 160 + 380 = 540. Later rows start
        // from this saved centre and open in the same place. Reading through a new object shows
        // that the value reached the file.
        EXPECT_EQ(reread.value(MainWindow::centreKey).toArray(), (QJsonArray{960.0, 540.0}));
    }
}

TEST_F(MainWindowTest, ClosingCallRearmsTheFallbackAndPresentCancelsIt) {
    MainWindow& w = start();
    w.requestClose();
    settle();
    advance(2000);
    EXPECT_EQ(app.callWindow("closing"), zivo::engine::MethodResponse::success());
    // The closing call at 2000 ms moved the fallback from 3000 to 5000 ms, so the window is still
    // up at 4500 ms.
    advance(2500);
    EXPECT_TRUE(w.isVisible());  // 4.5 s after the request, 2.5 s after `closing`
    advance(500);
    EXPECT_FALSE(w.isVisible());

    w.present();
    settle();
    w.requestClose();
    w.requestClose();  // ignored while closing
    settle();
    // One request from the first half and one from this half; the repeated call sent nothing.
    EXPECT_EQ(app.count("closeRequested"), 2);
    w.present();
    // Longer than the 3000 ms fallback, which would have hidden the window had present not
    // cancelled it.
    advance(5000);
    EXPECT_TRUE(w.isVisible());
    // A stray hideWindow after present does nothing.
    app.callWindow("hideWindow");
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, ControlWRequestsCloseButNotWithOtherModifiers) {
    MainWindow& w = start();
    const Qt::KeyboardModifiers others[] = {Qt::ControlModifier | Qt::ShiftModifier,
                                            Qt::ControlModifier | Qt::AltModifier, Qt::AltModifier};
    for (auto modifiers : others) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_W, modifiers);
        QApplication::sendEvent(&w, &press);
    }
    // Delivers any request sent by mistake, so the count of zero below means something.
    settle();
    EXPECT_EQ(app.count("closeRequested"), 0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    // Sent to the engine's view, not to the window as above, so the shortcut must also work when
    // the key lands on the view inside.
    QApplication::sendEvent(w.engine().implicitView(), &press);
    settle();
    EXPECT_EQ(app.count("closeRequested"), 1);
}

TEST_F(MainWindowTest, CloseInFullScreenLeavesFullScreenFirst) {
    app.hideAfterClose = true;
    MainWindow& w = start();
    w.showFullScreen();
    settle();
    // Without full screen the rest would prove nothing, so the test stops here if it was not
    // reached.
    ASSERT_TRUE(w.isFullScreen());
    w.close();
    settle();
    EXPECT_FALSE(w.isFullScreen());
    EXPECT_EQ(app.count("closeRequested"), 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, StandInChannelsAnswerNotImplemented) {
    start();
    for (const char* channel : {"zivo/permissions", "zivo/mail"}) {
        SCOPED_TRACE(channel);
        EXPECT_TRUE(app.call(QString::fromLatin1(channel), QStringLiteral("start")).isNotImplemented());
    }
    // The voice answers its own methods; others are not implemented there either.
    EXPECT_TRUE(app.call(QStringLiteral("zivo/voice"), QStringLiteral("teleport")).isNotImplemented());
    // With a fresh defaults file and no call to enable it, the voice is off and its mode is
    // "wake".
    EXPECT_FALSE(hostServices->voice().state().enabled);
    EXPECT_EQ(hostServices->voice().state().mode, "wake");
}
