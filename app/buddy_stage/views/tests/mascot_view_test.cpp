/*
 * Tests the single MascotView and the widgets built from it: the two galleries and the wardrobe
 * preview. Settings go in and the tests read back layout, size, accessible name and role, and the
 * state and blending of the view's actor. A shared ActiveBuddy decides whether a view shows him at
 * all, and hand-fed frames move the time. Mouse events are sent directly to the widgets, so no
 * event loop is needed.
 */
#include "app/buddy_stage/views/mascot_view.h"
#include "app/buddy_stage/mascot_view_rules.h"
#include "app/buddy_stage/views/mascot_emotion_gallery.h"
#include "app/buddy_stage/views/mascot_gallery.h"
#include "app/buddy_stage/views/wardrobe_preview.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotLayout;
using buddy::MascotState;
using namespace std::chrono_literals;

// Gives NoRole where there is no accessible interface, so that a comparison fails instead of
// reading through a null pointer.
QAccessible::Role roleOf(QWidget& view) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    return accessible ? accessible->role() : QAccessible::NoRole;
}

class MascotViewTest : public ::testing::Test {
protected:
    void SetUp() override { testing::registerDejaVuSans(); }

    // The caller owns the view and drops it before the fixture goes, since the view refers to the
    // ticker provider and the buddy held here.
    std::unique_ptr<MascotView> make(MascotViewSettings settings, bool reduceMotion = false) {
        return std::make_unique<MascotView>(
            MascotView::Services{.tickers = tickers, .buddy = buddy, .forceReduceMotion = reduceMotion},
            std::move(settings));
    }

    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
};

TEST_F(MascotViewTest, LayoutSizeLabelAndRoleFollowTheSettings) {
    // One row for each rule: the defaults, a state that asks for a scene, a sign that asks for
    // one, and a tap handler that changes the role. Heights are given and widths follow: 80 for
    // 100 in the character layout, 140 for 190 in a scene.
    const struct {
        const char* name;
        MascotViewSettings settings;
        MascotLayout layout;
        QSize size;
        const char* label;
        QAccessible::Role role;
    } cases[] = {
        {"plain",
         {.state = MascotState::wink, .height = 100},
         MascotLayout::character,
         {80, 100},
         "Zivo buddy",
         QAccessible::Graphic},
        {"a nudge without a sign is a scene",
         {.state = MascotState::nudge2, .height = 190},
         MascotLayout::scene,
         {140, 190},
         "Zivo buddy",
         QAccessible::Graphic},
        {"a sign makes a scene",
         {.state = MascotState::idle, .height = 190, .signText = QStringLiteral("Water the plants")},
         MascotLayout::scene,
         {140, 190},
         "Zivo buddy holding a sign: Water the plants",
         QAccessible::Graphic},
        {"a tap makes a button",
         {.state = MascotState::idle, .height = 100, .signText = std::nullopt, .onTap = [] {}},
         MascotLayout::character,
         {80, 100},
         "Zivo buddy",
         QAccessible::Button},
    };
    for (const auto& c : cases) {
        // The settings are copied, as make() takes them by value and the table is constant.
        auto view = make(c.settings);
        EXPECT_EQ(view->layout(), c.layout) << c.name;
        EXPECT_EQ(view->size(), c.size) << c.name;
        EXPECT_EQ(view->accessibleName(), QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(roleOf(*view), c.role) << c.name;
    }
    MascotViewSettings labelled{.state = MascotState::idle, .height = 100};
    // A label and a layout set by hand win over the derived ones; idle without a sign would be a
    // character otherwise, as in the last row above.
    labelled.semanticLabel = QStringLiteral("Your buddy");
    labelled.layout = MascotLayout::scene;
    auto view = make(labelled);
    EXPECT_EQ(view->accessibleName(), "Your buddy");
    EXPECT_EQ(view->layout(), MascotLayout::scene);
}

TEST_F(MascotViewTest, WhileTheBuddyIsElsewhereTheViewIsEmptyAndStill) {
    auto view = make({.state = MascotState::idle});
    EXPECT_TRUE(view->shows());
    EXPECT_TRUE(view->ticking());
    EXPECT_EQ(buddy.surfaces().at(view.get()), BuddySurface::inApp);
    // Enforcing a single buddy hides nothing by itself; he has to go elsewhere first.
    buddy.setEnforceSingle(true);
    EXPECT_TRUE(view->shows());
    buddy.toStage();
    EXPECT_FALSE(view->shows());
    EXPECT_FALSE(view->ticking());
    // The empty view keeps its 96 by 120, so the widgets around it do not move when he leaves.
    EXPECT_EQ(view->size(), QSize(96, 120));
    EXPECT_FALSE(buddy.surfaces().contains(view.get()));
    buddy.returnToStrip();
    // The return has two steps, and the view is asked only after the second, the arrival.
    buddy.arrivedHome();
    EXPECT_TRUE(view->shows());
    EXPECT_TRUE(view->ticking());
    // Losing the focus empties the view as well, though he is at home.
    buddy.setAppFocused(false);
    EXPECT_FALSE(view->shows());
    view.reset();
    EXPECT_TRUE(buddy.surfaces().empty());
}

TEST_F(MascotViewTest, StillHoldsTheStaticPoseUntilReleased) {
    auto view = make({.state = MascotState::wink, .still = true});
    EXPECT_EQ(view->actor().state(), MascotState::staticPose);
    EXPECT_FALSE(view->ticking());
    // Holding still costs no ticker; none is even made until the view is released.
    EXPECT_EQ(tickers.made(), 0);
    // The new settings replace the old ones whole, so still falls back to its default.
    view->setSettings({.state = MascotState::wink});
    EXPECT_EQ(view->actor().state(), MascotState::wink);
    // The actor goes from the still pose straight into the wink, with no blend between them.
    EXPECT_EQ(view->actor().blendElapsed(), MascotActor::kNoBlend);
    EXPECT_TRUE(view->ticking());
    auto reduced = make({.state = MascotState::celebrate}, true);
    EXPECT_EQ(reduced->actor().state(), MascotState::staticPose);
}

TEST_F(MascotViewTest, AOneShotStateLoopsWithABlendIntoItsRestart) {
    auto view = make({.state = MascotState::wink});
    auto* ticker = tickers.last();
    // The first frame sets the start, so the seventeen that follow add up to the full 1.7 s.
    ticker->frame(0ms);
    for (int i = 0; i < 17; ++i) ticker->frame(100ms);  // 1.7 s: past the 1.6 s wink
    EXPECT_EQ(view->actor().state(), MascotState::wink);
    // 1.7 s less the 1.6 s of the wink leaves 0.1 s at most in the second round.
    EXPECT_LT(view->actor().stateTime(), 0.15);
    // The wink blends from its own end into its start, so the state before is the same one.
    EXPECT_EQ(view->actor().previous(), MascotState::wink);
    EXPECT_LT(view->actor().blendElapsed(), view->actor().blendDuration());
}

TEST_F(MascotViewTest, ANewStatePlaysWithACrossFade) {
    auto view = make({.state = MascotState::idle});
    view->setSettings({.state = MascotState::celebrate});
    EXPECT_EQ(view->actor().state(), MascotState::celebrate);
    // The old state is kept as the one to fade from; no frame is needed for that.
    EXPECT_EQ(view->actor().previous(), MascotState::idle);
}

TEST_F(MascotViewTest, ATapOnAButtonCallsBack) {
    int taps = 0;
    auto view = make({.state = MascotState::idle, .height = 120, .signText = std::nullopt, .onTap = [&] { ++taps; }});
    // Well inside the view, which is 96 by 120 at this height.
    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Both halves of the click are sent; each is handled before the call returns.
    QCoreApplication::sendEvent(view.get(), &press);
    QCoreApplication::sendEvent(view.get(), &release);
    EXPECT_EQ(taps, 1);
}

TEST_F(MascotViewTest, GalleriesListTheirCardsInOrder) {
    std::vector<MascotState> tapped;
    MascotGallery gallery({.tickers = tickers, .buddy = buddy},
                          {.states = {buddy::kAllMascotStates.begin(), buddy::kAllMascotStates.end()},
                           .onTap = [&](MascotState s) { tapped.push_back(s); }});
    // An assertion rather than an expectation, because the loop below indexes the cards up to this
    // number.
    ASSERT_EQ(gallery.cards().size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        const MascotState state = buddy::kAllMascotStates[i];
        const MascotView& view = gallery.cards()[i]->view();
        EXPECT_EQ(view.settings().state, state);
        EXPECT_EQ(gallery.cards()[i]->label(), mascotStateLabel(state));
        EXPECT_EQ(view.accessibleName(), "Animation: " + mascotStateLabel(state));
    }
    // Card 13 is picked because its state brings a sign of its own, and with it a scene; card 3
    // below stands for those without one.
    const MascotView& nudge = gallery.cards()[13]->view();
    EXPECT_EQ(gallery.cards()[13]->label(), "Nudge 2");
    EXPECT_EQ(nudge.layout(), MascotLayout::scene);
    EXPECT_EQ(nudge.settings().signText, "Call the care home!");
    EXPECT_EQ(gallery.cards()[3]->label(), "Skid & peek");
    EXPECT_FALSE(gallery.cards()[3]->view().settings().signText);

    // With no options given, the gallery lists all eleven feelings.
    MascotEmotionGallery feelings({.tickers = tickers, .buddy = buddy}, {});
    ASSERT_EQ(feelings.cards().size(), 11u);
    EXPECT_EQ(feelings.cards()[0]->label(), "Happy");
    EXPECT_EQ(feelings.cards()[10]->label(), "Scared");
    EXPECT_EQ(feelings.cards()[10]->view().accessibleName(), "Feeling: Scared");
    EXPECT_EQ(feelings.cards()[10]->view().settings().emotion, buddy::MascotEmotion::scared);
    EXPECT_EQ(feelings.cards()[10]->view().size(), QSize(88, 110));

    // Rows centred, 12 apart.
    feelings.resize(400, feelings.heightForWidth(400));
    const auto* first = feelings.cards()[0];
    const auto* second = feelings.cards()[1];
    // QRect::right() is the last column inside, one less than the edge, hence the further 1.
    EXPECT_EQ(second->x() - first->geometry().right() - 1, 12);
}

TEST_F(MascotViewTest, AGalleryCardThatTakesTapsRipplesFromThePress) {
    std::vector<MascotState> tapped;
    // Two galleries with the same card, one with a tap handler and one without, get the same
    // press.
    MascotGallery gallery({.tickers = tickers, .buddy = buddy},
                          {.states = {MascotState::wink}, .onTap = [&](MascotState s) { tapped.push_back(s); }});
    MascotGallery still({.tickers = tickers, .buddy = buddy}, {.states = {MascotState::wink}});
    for (GalleryCard* card : {gallery.cards()[0], still.cards()[0]}) {
        // No release follows: the ripple has to start with the press.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 12), card->mapToGlobal(QPointF(10, 12)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card, &press);
    }
    EXPECT_TRUE(gallery.cards()[0]->ripple().active());
    // The centre is in the card's own coordinates, the point where it was pressed.
    EXPECT_EQ(gallery.cards()[0]->ripple().centre(), QPointF(10, 12));
    EXPECT_FALSE(still.cards()[0]->ripple().active()) << "a card without an action takes no tap";
}

TEST_F(MascotViewTest, AWardrobePreviewHoldsTheBuddyAboveItsMargin) {
    const buddy::Outfit outfit(buddy::MascotHat::witch, buddy::MascotTop::pumpkin, buddy::MascotAccessory::wand);
    WardrobePreview preview({.tickers = tickers, .buddy = buddy}, {.outfit = outfit, .size = 150});
    // For a size of 150 the width is 0.9 of it and the radius 0.12.
    EXPECT_EQ(preview.size(), QSize(135, 150));
    EXPECT_DOUBLE_EQ(preview.radius(), 18);
    const QRect buddyBox = preview.view().geometry();
    EXPECT_EQ(buddyBox.height(), 129);
    // QRect::bottom() is the last row inside, so 1 more is taken off. With 6 points below and 129
    // of buddy, 15 are left above him.
    EXPECT_EQ(150 - buddyBox.bottom() - 1, 6);
    // The label names hat, top and accessory in that order, joined as a sentence would.
    EXPECT_EQ(preview.view().accessibleName(), "Zivo buddy wearing witch hat, pumpkin costume and magic wand");
}

}  // namespace
}  // namespace zivo::buddy_stage
