/*
 * Checks that four kinds of buddy view obey one shared appearance: reduced motion stops their
 * ticker, and on the still pose where the state can be read, and taking it back starts them again.
 * Factory methods wrap the different widgets in one struct of questions, so a single test can walk
 * a table of them. The appearance is changed while a view lives, and the answers are read straight
 * after, with no event loop in between.
 */
#include "app/buddy_stage/views/intro_run.h"
#include "app/buddy_stage/views/mascot_runner.h"
#include "app/buddy_stage/views/mascot_stage.h"
#include "app/buddy_stage/views/mascot_view.h"
#include "platform/appearance/appearance.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotState;

// One buddy view made over a shared appearance: whether its ticker runs and
// the state its actor shows.
struct FollowingView {
    // Owns the view the two functions below ask through a plain pointer, so they may be called
    // only while it lives. Moving the struct leaves the view at its address.
    std::unique_ptr<QWidget> widget;
    std::function<bool()> ticking;
    // Empty for a view whose state is not read; test it before calling.
    std::function<MascotState()> shown;
};

// The factories are public because the test's class derives from this one, and C++ does not let it
// form a pointer such as &FollowAppearanceTest::runner to a protected member of its base.
class FollowAppearanceTest : public ::testing::Test {
public:
    void SetUp() override { testing::registerDejaVuSans(); }

    FollowingView runner() {
        auto view = std::make_unique<MascotRunner>(
            MascotRunner::Services{
                .tickers = tickers, .buddy = buddy, .motion = &appearance, .random = [] { return 0.5; }},
            MascotRunnerLook{}, MascotRunnerInputs{}, MascotRunnerCallbacks{}, QStringLiteral("Zivo buddy"));
        view->resize(800, 200);
        // Taken before the return, which moves the view away and leaves the unique_ptr null.
        auto* raw = view.get();
        return {std::move(view), [raw] { return raw->ticking(); }, [raw] { return raw->model().actor().state(); }};
    }
    FollowingView stage() {
        auto view = std::make_unique<MascotStage>(MascotStage::Services{.tickers = tickers, .motion = &appearance},
                                                  MascotStageLook{.signText = QStringLiteral("Water the plants")},
                                                  MascotStageInputs{}, QStringLiteral("Reminder"));
        view->resize(300, 400);
        auto* raw = view.get();
        // The nullptr makes an empty function, so the test skips the pose for the stage.
        return {std::move(view), [raw] { return raw->ticking(); }, nullptr};
    }
    FollowingView intro() {
        // A quarter full, so the run has not reached the end of its progress while the test
        // watches it.
        auto view =
            std::make_unique<IntroRun>(IntroRun::Services{.tickers = tickers, .motion = &appearance}, 0.25,
                                       buddy::MascotCharacter::girl, buddy::Outfit{}, QStringLiteral("Getting ready"));
        view->resize(400, IntroRun::kHeight);
        auto* raw = view.get();
        return {std::move(view), [raw] { return raw->ticking(); }, [raw] { return raw->model().actor().state(); }};
    }
    FollowingView inApp() {
        auto view = std::make_unique<MascotView>(
            MascotView::Services{.tickers = tickers, .buddy = buddy, .motion = &appearance},
            MascotViewSettings{.state = MascotState::wink, .height = 100});
        auto* raw = view.get();
        return {std::move(view), [raw] { return raw->ticking(); }, [raw] { return raw->actor().state(); }};
    }

    platform::ManualAppearance appearance;
    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
};

TEST_F(FollowAppearanceTest, EveryBuddyViewStopsOnTheStillPoseAndResumes) {
    const struct {
        const char* name;
        FollowingView (FollowAppearanceTest::*make)();
    } cases[] = {{"strip runner", &FollowAppearanceTest::runner},
                 {"stage", &FollowAppearanceTest::stage},
                 {"intro", &FollowAppearanceTest::intro},
                 {"in-app view", &FollowAppearanceTest::inApp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended with dark switched on; this restores the defaults before the next
        // view is made.
        appearance.set({});
        const FollowingView view = (this->*c.make)();
        EXPECT_TRUE(view.ticking());
        // A frame passes first, so the change meets a view already under way.
        tickers.frameAll(std::chrono::milliseconds(50));
        // The view must react within set() itself, since nothing is run before the checks.
        appearance.set({.reducedMotion = true});
        EXPECT_FALSE(view.ticking());
        if (view.shown) {
            EXPECT_EQ(view.shown(), MascotState::staticPose);
        }
        appearance.set({.reducedMotion = false});
        EXPECT_TRUE(view.ticking());
        if (view.shown) {
            EXPECT_NE(view.shown(), MascotState::staticPose);
        }
        // Light and dark alone leave the motion as it is.
        appearance.set({.dark = true});
        EXPECT_TRUE(view.ticking());
    }
}

}  // namespace
}  // namespace zivo::buddy_stage
