#include "app/desktop/run_zivo_app.h"

#include "app/desktop/tests/fake_native_host.h"
#include "testing/qt/qt_test_support.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zivo::desktop {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using zivo::testing::runTask;

class RunZivoAppTest : public ::testing::Test {
protected:
    RunZivoAppTest() {
        engine.setMultiViewEnabled(true);
        host.answer(QStringLiteral("ready"), EncodableList{});
    }

    DesktopViewBuilders builders() {
        DesktopViewBuilders out;
        out.strip = [this] { return made(QStringLiteral("strip")); };
        out.popup = [this] { return made(QStringLiteral("popup")); };
        out.entrance = [this] { return made(QStringLiteral("entrance")); };
        return out;
    }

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

    void run() {
        runTask(runZivoApp(
            engine, bridge,
            [this](bool desktop) -> QCoro::Task<void> {
                started.push_back(desktop);
                co_return;
            },
            builders(), buddy));
    }

    engine::Engine engine;
    testing::FakeNativeHost host{engine.hostMessenger()};
    NativeBridge bridge{engine.appMessenger()};
    buddy_stage::ActiveBuddy buddy;
    std::vector<QString> built;
    std::vector<bool> started;
};

TEST_F(RunZivoAppTest, AViewTheEngineAddsLaterIsFilledThenAndAMissingEntranceNever) {
    QWidget stripWindow;
    const engine::ViewId strip = *engine.addView(&stripWindow);
    host.answer(QStringLiteral("attachDesktopViews"),
                EncodableMap{{"stripViewId", strip}, {"popupViewId", std::int64_t(7)}, {"stripHeight", 160.0}});
    run();
    EXPECT_EQ(started, std::vector<bool>{true});
    EXPECT_EQ(built, std::vector<QString>{"strip"});
    QWidget* stripView = content(strip, "strip");
    ASSERT_NE(stripView, nullptr);
    // Inside a scope that paints nothing of its own.
    EXPECT_TRUE(stripView->parentWidget()->testAttribute(Qt::WA_TranslucentBackground));

    QWidget other;
    QWidget popupWindow;
    engine.addView(&other);  // ids 2..6: not ours
    for (int i = 0; i < 4; ++i) engine.addView(new QWidget(&other));
    const engine::ViewId popup = *engine.addView(&popupWindow);
    ASSERT_EQ(popup, 7);
    EXPECT_EQ(built, (std::vector<QString>{"strip", "popup"}));
    EXPECT_NE(content(popup, "popup"), nullptr);
    EXPECT_EQ(content(strip, "strip"), stripView);  // each window is filled once
}

TEST_F(RunZivoAppTest, WithoutDesktopViewsOnlyTheStartRuns) {
    host.answer(QStringLiteral("attachDesktopViews"), engine::EncodableValue());
    run();
    EXPECT_EQ(started, std::vector<bool>{false});
    EXPECT_TRUE(built.empty());
}

TEST_F(RunZivoAppTest, TheBuddyHasTheFocusOnlyWhileTheAppIsActive) {
    host.answer(QStringLiteral("attachDesktopViews"), engine::EncodableValue());
    run();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(buddy.appFocused());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(buddy.appFocused());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_FALSE(buddy.appFocused());
}

}  // namespace
}  // namespace zivo::desktop
