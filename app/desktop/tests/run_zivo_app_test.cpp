/*
 * Starts the desktop shell with a real engine and bridge and a scripted host, and checks the order
 * of its steps: images, then the start, then the views. The fixture's builders, start and loaders
 * write to shared lists when they are called, so a test reads the order and the number of calls
 * from those lists. Which views are placed depends on the ids the host answers and on the windows
 * the engine has or is given later. The last test drives the application's state to check the
 * buddy's focus.
 */
#include "app/desktop/run_zivo_app.h"

#include "app/buddy/sprite/mascot_images.h"
#include "app/desktop/tests/fake_native_host.h"
#include "testing/qt/qt_test_support.h"

#include <QCoro/QCoroTimer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace zivo::desktop {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using zivo::testing::runTask;

class RunZivoAppTest : public ::testing::Test {
protected:
    // The tests give the engine several windows, so multi-view is switched on first. The empty
    // answer to `ready` means that no events are waiting.
    RunZivoAppTest() {
        engine.setMultiViewEnabled(true);
        host.answer(QStringLiteral("ready"), EncodableList{});
    }

    // The builders capture the fixture and may be called after `run` has returned, when a window
    // is added later.
    DesktopViewBuilders builders() {
        DesktopViewBuilders out;
        out.strip = [this] { return made(QStringLiteral("strip")); };
        out.popup = [this] { return made(QStringLiteral("popup")); };
        out.entrance = [this] { return made(QStringLiteral("entrance")); };
        return out;
    }

    // The view is made without a parent. Placing it in a window gives it one, and `content` finds
    // it there by its name.
    QWidget* made(const QString& name) {
        built.push_back(name);
        auto* view = new QWidget;
        view->setObjectName(name);
        return view;
    }

    // The builder's view inside the engine's window, when it was placed.
    QWidget* content(engine::ViewId id, const char* name) {
        QWidget* window = engine.view(id);
        return window != nullptr ? window->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    }

    // Returns when the whole launch has ended, so views for windows that already exist are placed
    // by then. The default loader does nothing.
    void run(ImagesLoad loadImages = [] { return noImages(); }) {
        runTask(runZivoApp(
            engine, bridge,
            [this](bool desktop) -> QCoro::Task<void> {
                steps.push_back(QStringLiteral("start"));
                started.push_back(desktop);
                co_return;
            },
            builders(), std::move(loadImages), buddy));
    }
    static QCoro::Task<void> noImages() { co_return; }

    // Declared before the host and the bridge, which are built on its messengers and must go
    // first.
    engine::Engine engine;
    testing::FakeNativeHost host{engine.hostMessenger()};
    NativeBridge bridge{engine.appMessenger()};
    buddy_stage::ActiveBuddy buddy;
    std::vector<QString> built;
    std::vector<bool> started;
    std::vector<QString> steps;
};

// Fails only after a real wait, so the exception comes out of the awaited task and not out of the
// call. `steps` is held by reference and must outlive the task.
QCoro::Task<void> failingLater(std::vector<QString>& steps) {
    steps.push_back(QStringLiteral("images"));
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error("no rig");
}

// The loader can fail in two places, when it is called and when it is awaited, and the shell has
// to catch both. In each case the start still runs, once and after the images.
TEST_F(RunZivoAppTest, TheImagesLoadBeforeTheStartAndAFailureNeverStopsIt) {
    const struct {
        const char* name;
        std::function<ImagesLoad(std::vector<QString>&)> load;
    } cases[] = {
        {"loaded",
         [](std::vector<QString>& steps) -> ImagesLoad {
             return [&steps]() -> QCoro::Task<void> {
                 steps.push_back(QStringLiteral("images"));
                 co_return;
             };
         }},
        {"thrown at once",
         [](std::vector<QString>& steps) -> ImagesLoad {
             // With no `co_await` or `co_return` in its body this lambda is an ordinary function,
             // so the exception leaves the call itself before there is a task. Adding a
             // `co_return` would turn this into a later failure and lose the case.
             return [&steps]() -> QCoro::Task<void> {
                 steps.push_back(QStringLiteral("images"));
                 throw std::runtime_error("no bundle");
             };
         }},
        {"failed later",
         [](std::vector<QString>& steps) -> ImagesLoad { return [&steps] { return failingLater(steps); }; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three cases share one fixture, so the records of the case before must go.
        steps.clear();
        started.clear();
        host.answer(QStringLiteral("attachDesktopViews"), engine::EncodableValue());
        run(c.load(steps));
        EXPECT_EQ(steps, (std::vector<QString>{"images", "start"}));
        // A null answer to the attach call reaches the start as false.
        EXPECT_EQ(started, std::vector<bool>{false});
    }
}

// The host may name a view before the engine has its window. The shell then remembers the id and
// fills the window when it is added. No entrance id is answered here, so that builder is never
// called.
TEST_F(RunZivoAppTest, AViewTheEngineAddsLaterIsFilledThenAndAMissingEntranceNever) {
    QWidget stripWindow;
    const engine::ViewId strip = *engine.addView(&stripWindow);
    host.answer(QStringLiteral("attachDesktopViews"),
                EncodableMap{{"stripViewId", strip}, {"popupViewId", std::int64_t(7)}, {"stripHeight", 160.0}});
    run();
    EXPECT_EQ(started, std::vector<bool>{true});
    // The pop-up's id 7 has no window yet, so its builder hasn't run.
    EXPECT_EQ(built, std::vector<QString>{"strip"});
    QWidget* stripView = content(strip, "strip");
    ASSERT_NE(stripView, nullptr);
    // Inside a scope that paints nothing of its own.
    EXPECT_TRUE(stripView->parentWidget()->testAttribute(Qt::WA_TranslucentBackground));

    QWidget other;
    QWidget popupWindow;
    engine.addView(&other);  // ids 2..6: not ours
    // With `other` these make five views, ids 2 to 6, so the next one gets 7. `other` is their
    // parent and deletes them.
    for (int i = 0; i < 4; ++i) engine.addView(new QWidget(&other));
    const engine::ViewId popup = *engine.addView(&popupWindow);
    ASSERT_EQ(popup, 7);
    // The five windows between them built nothing.
    EXPECT_EQ(built, (std::vector<QString>{"strip", "popup"}));
    EXPECT_NE(content(popup, "popup"), nullptr);
    EXPECT_EQ(content(strip, "strip"), stripView);  // each window is filled once
}

// The strip is made only after the start, so his first frame has the boy's
// own images (the program's art), not the code-drawn stand-in.
TEST_F(RunZivoAppTest, TheStripIsMadeOnceTheBoysImagesHaveLoaded) {
    // The images are shared by the whole process. Without this reset an earlier test's images
    // could make the check pass.
    buddy::MascotImages::resetForTesting();
    QWidget stripWindow;
    const engine::ViewId strip = *engine.addView(&stripWindow);
    // No window gets id 9 in this test, so only the strip is made.
    host.answer(QStringLiteral("attachDesktopViews"),
                EncodableMap{{"stripViewId", strip}, {"popupViewId", std::int64_t(9)}});
    bool imagesAtStrip = false;
    DesktopViewBuilders made = builders();
    made.strip = [&] {
        // Looked up inside the builder, because a check after the launch couldn't tell whether the
        // images came before the strip.
        imagesAtStrip = buddy::MascotImages::current() != nullptr;
        return this->made(QStringLiteral("strip"));
    };
    // Uses the real `loadBuddyImages` and its own builders, so it can't go through `run`.
    runTask(runZivoApp(
        engine, bridge, [](bool) -> QCoro::Task<void> { co_return; }, std::move(made), loadBuddyImages, buddy));
    EXPECT_TRUE(imagesAtStrip);
    ASSERT_NE(buddy::MascotImages::current(), nullptr);
    EXPECT_GT(buddy::MascotImages::current()->imageCount(), 0);
}

TEST_F(RunZivoAppTest, WithoutDesktopViewsOnlyTheStartRuns) {
    host.answer(QStringLiteral("attachDesktopViews"), engine::EncodableValue());
    run();
    EXPECT_EQ(started, std::vector<bool>{false});
    EXPECT_TRUE(built.empty());
}

// The launch must come first, since it connects the buddy to the application's state.
TEST_F(RunZivoAppTest, TheBuddyHasTheFocusOnlyWhileTheAppIsActive) {
    host.answer(QStringLiteral("attachDesktopViews"), engine::EncodableValue());
    run();
    // Emitting the signal by hand doesn't change the application's own state, so the focus has to
    // follow the value the signal carries.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(buddy.appFocused());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(buddy.appFocused());
    // Hidden is one more state that isn't active: it takes the focus just as inactive does.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_FALSE(buddy.appFocused());
}

}  // namespace
}  // namespace zivo::desktop
