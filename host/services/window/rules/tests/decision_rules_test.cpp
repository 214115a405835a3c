/*
 * Checks the window's small decision rules as plain functions and values, with no window or timer
 * involved. The close flow is driven through a sequence of calls, since each answer depends on the
 * ones before. The other rules are checked mostly by starting from the case that passes and
 * changing one input at a time.
 */
#include "host/services/window/rules/close_flow.h"
#include "host/services/window/rules/close_shortcut.h"
#include "host/services/window/rules/window_level.h"
#include "host/services/window/rules/window_shown_retry.h"

#include <gtest/gtest.h>

using namespace zivo::host;
using Kind = zivo::engine::MethodResponse::Kind;

TEST(CloseFlow, OneCloseAtATimeAndOnlyForAVisibleWindow) {
    CloseFlow flow;
    EXPECT_FALSE(flow.requestClose(false));
    EXPECT_FALSE(flow.hideWindowHides());  // a stray hideWindow does nothing
    // The refused request above left the flow untouched, so this one can still begin a close.
    EXPECT_TRUE(flow.requestClose(true));
    EXPECT_FALSE(flow.requestClose(true));  // second request ignored
    EXPECT_TRUE(flow.fallbackHides());
    flow.presented();  // present during closing cancels the close
    EXPECT_FALSE(flow.fallbackHides());
    EXPECT_FALSE(flow.hideWindowHides());
    // A cancelled close leaves nothing behind: a new request begins again, and hidden() then
    // returns the flow to its start.
    EXPECT_TRUE(flow.requestClose(true));
    flow.hidden();
    EXPECT_FALSE(flow.closing());
}

TEST(CloseFlow, NotImplementedOrErrorAnswersHideAtOnce) {
    EXPECT_TRUE(CloseFlow::answerHides(Kind::NotImplemented));
    EXPECT_TRUE(CloseFlow::answerHides(Kind::Error));
    // A successful answer means the app took on the close, so the window waits for hideWindow or
    // the fallback.
    EXPECT_FALSE(CloseFlow::answerHides(Kind::Success));
}

TEST(WindowShownRetry, OnlyNotImplementedResendsAndAtMost41Sends) {
    int sends = 0;
    // The loop ends only when the rule refuses. Attempts count from 0, so 0 to 39 ask for another
    // send and attempt 40 stops it, which makes 41 sends.
    for (int attempt = 0;; ++attempt) {
        ++sends;
        if (!window_shown_retry::shouldResend(Kind::NotImplemented, attempt)) {
            break;
        }
    }
    EXPECT_EQ(sends, 41);
    EXPECT_FALSE(window_shown_retry::shouldResend(Kind::Success, 0));
    EXPECT_FALSE(window_shown_retry::shouldResend(Kind::Error, 0));
    // The first line is the one wanted case; each line after it flips a single argument and must
    // refuse.
    EXPECT_TRUE(window_shown_retry::resendStillWanted(true, false, true));
    EXPECT_FALSE(window_shown_retry::resendStillWanted(false, false, true));
    EXPECT_FALSE(window_shown_retry::resendStillWanted(true, true, true));
    EXPECT_FALSE(window_shown_retry::resendStillWanted(true, false, false));
}

TEST(WindowLevel, FloatingOnlyWhenWantedNoStepAsideAndHostActive) {
    EXPECT_EQ(levelRule(true, false, true), WindowLevel::Floating);
    // Each condition is broken alone, so no two of them are enough to float.
    EXPECT_EQ(levelRule(true, true, true), WindowLevel::Normal);
    EXPECT_EQ(levelRule(true, false, false), WindowLevel::Normal);
    EXPECT_EQ(levelRule(false, false, true), WindowLevel::Normal);
}

TEST(CloseShortcut, ExactlyControlW) {
    EXPECT_TRUE(isCloseShortcut(Qt::ControlModifier, Qt::Key_W));
    // The keypad flag is masked out before comparing, while each other extra modifier below spoils
    // the exact match.
    EXPECT_TRUE(isCloseShortcut(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_W));
    EXPECT_FALSE(isCloseShortcut(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_W));
    EXPECT_FALSE(isCloseShortcut(Qt::ControlModifier | Qt::AltModifier, Qt::Key_W));
    EXPECT_FALSE(isCloseShortcut(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_W));
    EXPECT_FALSE(isCloseShortcut(Qt::NoModifier, Qt::Key_W));
    EXPECT_FALSE(isCloseShortcut(Qt::ControlModifier, Qt::Key_Q));
}
