/*
 * Tests the mascot model's plain data and arithmetic: state tables, ground speed, text forms,
 * layout scaling, the default hit box and a frame's neutral values. Most cases are rows of input
 * and expected result run through one loop, with the state or layout attached to a failure
 * message. Nothing is painted.
 */
#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_event.h"
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/model/mascot_renderer.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy/model/mascot_timeline.h"

#include <gtest/gtest.h>

#include <optional>

namespace zivo::buddy {
namespace {

// An expected row. An empty duration means the state loops; duration and presence are independent,
// as shrug and nod have both.
struct StateRow {
    MascotState state;
    std::optional<double> duration;
    bool presence;
};

// Every state with its duration (none loops) and whether it is a presence state.
const StateRow kStates[] = {
    {MascotState::idle, {}, false},        {MascotState::run, {}, false},
    {MascotState::walk, {}, false},        {MascotState::skidPeek, 2.4, false},
    {MascotState::wink, 1.6, false},       {MascotState::tripPopUp, 2.3, false},
    {MascotState::stickyNote, 1.8, false}, {MascotState::tiptoe, 2.8, false},
    {MascotState::giggle, 1.6, false},     {MascotState::spin, 1.0, false},
    {MascotState::runAway, 1.2, false},    {MascotState::reminderDelivery, {}, false},
    {MascotState::nudge1, {}, false},      {MascotState::nudge2, {}, false},
    {MascotState::nudge3, {}, false},      {MascotState::snoozeReaction, {}, false},
    {MascotState::celebrate, {}, false},   {MascotState::exit, {}, false},
    {MascotState::leapIn, 2.4, false},     {MascotState::climb, {}, false},
    {MascotState::hang, {}, false},        {MascotState::fall, {}, false},
    {MascotState::dangle, {}, false},      {MascotState::listen, {}, true},
    {MascotState::hearing, {}, true},      {MascotState::think, {}, true},
    {MascotState::talk, {}, true},         {MascotState::shrug, 1.5, true},
    {MascotState::nod, 1.2, true},         {MascotState::staticPose, {}, false},
};

TEST(MascotState, DurationsOneShotsAndPresenceFollowTheTable) {
    // Stops the test on a mismatch, because the loop below uses the same index for both arrays.
    ASSERT_EQ(std::size(kStates), kAllMascotStates.size());
    int oneShots = 0;
    for (std::size_t i = 0; i < std::size(kStates); ++i) {
        const StateRow& row = kStates[i];
        SCOPED_TRACE(toString(row.state).toStdString());
        EXPECT_EQ(kAllMascotStates[i], row.state) << "states keep the table's order";
        // Exact comparison of doubles works here because both sides come from the same literals,
        // with no arithmetic between.
        EXPECT_EQ(MascotTimeline::duration(row.state), row.duration);
        EXPECT_EQ(isOneShot(row.state), row.duration.has_value());
        EXPECT_EQ(isPresence(row.state), row.presence);
        // A round trip through the name: it fails if two states share a name, since one name can
        // lead back to just one state.
        EXPECT_EQ(mascotStateFromName(mascotStateName(row.state)), row.state);
        oneShots += isOneShot(row.state) ? 1 : 0;
    }
    // A separate count guards against the table and the timeline being changed together by
    // mistake. The eleven include shrug and nod, which are presence states as well.
    EXPECT_EQ(oneShots, 11);
}

TEST(MascotTimeline, TravelFollowsEachStatesRamp) {
    struct Row {
        MascotState state;
        double t;
        double travel;
    };
    // The rows sit on and between the ramp ends. For tripPopUp at 0.25, half the ramp is left, so
    // (1 - 0.5) * 0.8 = 0.4; for reminderDelivery at 1.3, 1 - 0.2 / 0.4 = 0.5. The steady states
    // give the same share at whatever time is asked.
    const Row rows[] = {
        {MascotState::idle, 0, 0},
        {MascotState::run, 5, 1},
        {MascotState::exit, 0.2, 1},
        {MascotState::walk, 3, 0.4},
        {MascotState::tiptoe, 1, 0.28},
        {MascotState::runAway, 0.5, 1.7},
        {MascotState::skidPeek, 0, 1},
        {MascotState::skidPeek, 0.175, 0.5},
        {MascotState::skidPeek, 0.35, 0},
        {MascotState::skidPeek, 2, 0},
        {MascotState::tripPopUp, 0, 0.8},
        {MascotState::tripPopUp, 0.25, 0.4},
        {MascotState::tripPopUp, 0.5, 0},
        {MascotState::reminderDelivery, 1.09, 1},
        {MascotState::reminderDelivery, 1.1, 1},
        {MascotState::reminderDelivery, 1.3, 0.5},
        {MascotState::reminderDelivery, 1.5, 0},
        {MascotState::reminderDelivery, 4, 0},
        {MascotState::leapIn, 1, 0},
        {MascotState::nudge2, 1, 0},
    };
    for (const Row& row : rows) {
        // A tolerance is needed since differences such as 1.3 - 1.1 are not exact in binary.
        EXPECT_NEAR(MascotTimeline::travel(row.state, row.t), row.travel, 1e-12)
            << toString(row.state).toStdString() << " at " << row.t;
    }
}

TEST(MascotModel, TextFormsAreTypeDotValue) {
    EXPECT_EQ(toString(MascotState::idle), u"MascotState.idle");
    EXPECT_EQ(toString(MascotState::staticPose), u"MascotState.staticPose");
    EXPECT_EQ(toString(MascotEvent::deliverySignShown), u"MascotEvent.deliverySignShown");
    EXPECT_EQ(toString(MascotEvent::stickyNoteSlapped), u"MascotEvent.stickyNoteSlapped");
    EXPECT_EQ(toString(MascotCharacter::girl), u"MascotCharacter.girl");
    EXPECT_EQ(toString(MascotLayout::scene), u"MascotLayout.scene");
    EXPECT_EQ(toString(MascotEmotion::scared), u"MascotEmotion.scared");
}

// Whatever is not exactly a known name falls back to boy, including "Girl" with a capital. The
// array case shows that a matching string inside a container is not unwrapped.
TEST(MascotCharacter, FromIdTakesOnlyTheExactNames) {
    EXPECT_EQ(mascotCharacterFromId(QStringLiteral("girl")), MascotCharacter::girl);
    EXPECT_EQ(mascotCharacterFromId(QStringLiteral("boy")), MascotCharacter::boy);
    EXPECT_EQ(mascotCharacterFromId(QStringLiteral("Girl")), MascotCharacter::boy);
    EXPECT_EQ(mascotCharacterFromId(QString()), MascotCharacter::boy);
    EXPECT_EQ(mascotCharacterFromId(Json("girl")), MascotCharacter::girl);
    EXPECT_EQ(mascotCharacterFromId(Json(nullptr)), MascotCharacter::boy);
    EXPECT_EQ(mascotCharacterFromId(Json(1)), MascotCharacter::boy);
    EXPECT_EQ(mascotCharacterFromId(Json::array({"girl"})), MascotCharacter::boy);
}

TEST(MascotLayout, ScaleGroundAndAspect) {
    struct Row {
        MascotLayout layout;
        QSizeF size;
        double scale;
        QPointF ground;
    };
    // The expected numbers fit a character box of 160 by 200 and a scene box of 280 by 380, scaled
    // by the tighter side. For 80 by 400 that is min(80 / 160, 400 / 200) = 0.5. The ground point
    // is centred, and sits 10 units above the bottom for a character and 12 for a scene, times the
    // scale: 400 - 10 * 0.5 = 395. The zero size must give zeros.
    const Row rows[] = {
        {MascotLayout::character, {320, 200}, 1, {160, 190}},  // height-bound
        {MascotLayout::character, {80, 400}, 0.5, {40, 395}},  // width-bound
        {MascotLayout::scene, {560, 760}, 2, {280, 736}},      // both equal
        {MascotLayout::scene, {140, 1000}, 0.5, {70, 994}},   {MascotLayout::character, {0, 0}, 0, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(toString(row.layout).toStdString());
        EXPECT_DOUBLE_EQ(scaleFor(row.layout, row.size), row.scale);
        EXPECT_DOUBLE_EQ(groundFor(row.layout, row.size).x(), row.ground.x());
        EXPECT_DOUBLE_EQ(groundFor(row.layout, row.size).y(), row.ground.y());
    }
    // The aspect ratio is width over height, so 160 / 200 for a character.
    EXPECT_DOUBLE_EQ(aspectRatio(MascotLayout::character), 0.8);
    EXPECT_DOUBLE_EQ(aspectRatio(MascotLayout::scene), 280.0 / 380.0);
}

// The interface's default hit box, seen through a renderer that keeps it.
class PlainRenderer final : public MascotRenderer {
public:
    // Empty because the test asks for hit bounds and paints nothing.
    void paint(QPainter&, QSizeF, const MascotFrame&) override {}
};

TEST(MascotRenderer, DefaultHitBoxStandsOnTheGroundPoint) {
    const PlainRenderer renderer;
    // A default frame uses the character layout. At scale 1 the ground is (160, 190) and the box
    // 84 wide and 150 high, so it runs from 160 - 42 = 118 to 202 and from 190 - 150 = 40 down to
    // the ground.
    EXPECT_EQ(renderer.hitBounds({320, 200}, MascotFrame{}), QRectF(QPointF(118, 40), QPointF(202, 190)));
    // Scene layout at scale 2: ground (280, 736), 168 wide, 300 high.
    EXPECT_EQ(renderer.hitBounds({560, 760}, MascotFrame{.layout = MascotLayout::scene}),
              QRectF(QPointF(196, 436), QPointF(364, 736)));
}

TEST(MascotFrame, NeutralValues) {
    // Sets three fields; the checks on the others pin the defaults that a builder gets by leaving
    // them out.
    const MascotFrame frame{.state = MascotState::wink, .stateTime = 0.4, .clock = 12.5};
    EXPECT_EQ(frame.facing, 1);
    EXPECT_EQ(frame.layout, MascotLayout::character);
    EXPECT_FALSE(frame.previous.has_value());
    EXPECT_EQ(frame.previousTime, 0);
    // With no previous state and a blend of 1, a frame stands for the current state alone.
    EXPECT_EQ(frame.blend, 1);
    EXPECT_FALSE(frame.runPhase.has_value());
    EXPECT_TRUE(frame.drawSlappedNote);
    EXPECT_EQ(frame.emotion, MascotEmotion::none);
    EXPECT_FALSE(frame.mouth.has_value());
    EXPECT_EQ(frame.swing, 0);
    EXPECT_EQ(frame.squash, 1);
    EXPECT_EQ(frame.outfit, Outfit{});
    // The mood runs on the player's clock unless the builder gives its own time.
    EXPECT_EQ(frame.effectiveEmotionTime(), 12.5);
    // The extra parentheses are needed: braces do not shield the comma between the fields from the
    // macro, which would see an additional argument.
    EXPECT_EQ((MascotFrame{.clock = 12.5, .emotionTime = 3.0}.effectiveEmotionTime()), 3.0);
}

}  // namespace
}  // namespace zivo::buddy
