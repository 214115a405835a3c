/*
 * Runs a real controller and NativeBridge against a fake host joined by an in-process messenger.
 * Each test scripts the host's answers, runs an operation, then checks the calls the host
 * recorded, their order and their arguments, along with the controller's own state. The fixture
 * offers two displays, with the first as the main one. Display changes sent by the host are
 * handled in the background, so those tests wait or pump events before checking.
 */
#include "app/home_spot/home_spot_controller.h"

#include "app/base/background_task.h"

#include "app/desktop/tests/fake_native_host.h"
#include "app/desktop/tests/printers.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace zivo::home_spot {
namespace {

using desktop::EntranceGeometry;
using desktop::NativeBridge;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using zivo::testing::runTask;
using zivo::testing::waitUntil;

// The visible area has the full width, starts 25 below the top and is 80 less high. Nothing here
// tells the size in centimetres; the expected values work out at 38 points per cm, so 5 cm is 190.
EncodableMap displayMap(std::int32_t id, double w, double h, bool main) {
    return EncodableMap{{"id", id},   {"w", w},  {"h", h},         {"vx", 0.0},
                        {"vy", 25.0}, {"vw", w}, {"vh", h - 80.0}, {"main", main}};
}

// Members are built in the order declared and destroyed in reverse, so the controller goes before
// the bridge it refers to, and the bridge before the messenger.
class HomeSpotControllerTest : public ::testing::Test {
protected:
    HomeSpotControllerTest() {
        zivo::testing::ensureQtApp();
        host.answer(QStringLiteral("getDisplays"),
                    EncodableList{displayMap(1, 1920, 1080, true), displayMap(2, 1280, 800, false)});
        // This records the "ready" call that heads the full call lists below.
        runTask(bridge.init());
    }

    // Leaves out the calls made before a count taken earlier, so a test sees those of one
    // operation; the count must not exceed the calls recorded.
    std::vector<QString> methodsAfter(std::size_t first) const {
        const std::vector<QString> all = host.methods();
        return std::vector<QString>(all.begin() + std::ptrdiff_t(first), all.end());
    }
    // Needs at least one recorded call of that method, as back() on an empty list is undefined.
    EncodableValue lastArgsOf(const char* method) const {
        return host.callsOf(QString::fromLatin1(method)).back().args;
    }
    QString lastLog() const { return *lastArgsOf("buddyLog").asMap()->find(QStringLiteral("message"))->asString(); }

    engine::BinaryMessenger messenger;
    desktop::testing::FakeNativeHost host{messenger.hostEnd()};
    NativeBridge bridge{messenger.appEnd()};
    HomeSpotController controller{bridge};
};

// Half of 1280x800, so the feet belong at (640,400), well inside the visible area.
const EncodableMap kHomeOnSecond{{"displayId", std::int32_t(2)}, {"fx", 0.5}, {"fy", 0.5}};

TEST_F(HomeSpotControllerTest, StartPlacesTheSavedHomeAndTellsTheLog) {
    host.answer(QStringLiteral("getBuddyHome"), kHomeOnSecond);
    runTask(controller.start());

    // The home is read before the displays, and the log line follows the panel it describes.
    EXPECT_EQ(host.methods(),
              (std::vector<QString>{"ready", "getBuddyHome", "getDisplays", "setBuddyPanel", "buddyLog"}));
    EXPECT_EQ(controller.savedHome(), (HomeSpot{2, 0.5, 0.5}));
    ASSERT_TRUE(controller.placement().value());
    // The width is 2 x (73.44 + 190) = 526.88, x is 640 - 263.44 = 376.56 and y is 400 + 4.8 - 160
    // = 244.8.
    EXPECT_EQ(lastArgsOf("setBuddyPanel"),
              EncodableValue(EncodableMap{
                  {"displayId", std::int32_t(2)}, {"x", 376.56}, {"y", 244.8}, {"w", 526.88}, {"h", 160.0}}));
    // The same numbers rounded: the roam of 73.44..453.44 shows as 73..453, and half its length is
    // 190.
    EXPECT_EQ(
        lastLog(),
        u"home applied: display 2, feet (640,400), window (377,245) 527x160, roam 73..453 (\u00b15.0 cm = 190 pt)");
}

TEST_F(HomeSpotControllerTest, WithoutASavedHomeTheStripStaysAlongTheBottom) {
    // A host that does not know the method must count as having no saved home, not as a failed
    // start.
    host.answer(QStringLiteral("getBuddyHome"), engine::MethodResponse::notImplemented());
    runTask(controller.start());
    EXPECT_FALSE(controller.placement().value());
    // No placement is sent as an empty map, without a display or a rectangle.
    EXPECT_EQ(lastArgsOf("setBuddyPanel"), EncodableValue(EncodableMap{}));
    EXPECT_EQ(lastLog(), u"home: none (along the bottom of the screen)");
}

TEST_F(HomeSpotControllerTest, AHomeOnADisplayThatLeftMovesToTheMainOne) {
    host.answer(QStringLiteral("getBuddyHome"), kHomeOnSecond);
    runTask(controller.start());
    int changes = 0;
    // Added after start(), so the first placement is not counted.
    controller.placement().addListener([&](const auto&) { ++changes; });

    host.answer(QStringLiteral("getDisplays"), EncodableList{displayMap(1, 1920, 1080, true)});
    host.send(QStringLiteral("displaysChanged"));
    // The log line is the last step of apply(), so once it is there the placement and the panel
    // are done too.
    ASSERT_TRUE(waitUntil([&] { return lastLog().startsWith(u"home applied: display 1,"); }));
    EXPECT_EQ(changes, 1);
    // The fractions are kept and applied to the other display: half of 1920x1080.
    EXPECT_EQ(controller.placement().value()->feet, QPointF(960, 540));
    EXPECT_EQ(controller.savedHome(), (HomeSpot{2, 0.5, 0.5}));  // kept for when it comes back

    // No displays at all: along the bottom of the screen, yet the home is still kept.
    host.answer(QStringLiteral("getDisplays"), EncodableList{});
    runTask(controller.refresh());
    EXPECT_FALSE(controller.placement().value());
    EXPECT_EQ(lastLog(), u"home: none (along the bottom of the screen)");
    EXPECT_TRUE(controller.savedHome());
}

TEST_F(HomeSpotControllerTest, ADropOnAnUnknownDisplayMakesOneFromTheGeometry) {
    // Fills the list with the host's two displays, which the count of three below relies on.
    runTask(controller.start());
    const std::size_t before = host.calls().size();
    // Neither a display id nor a visible area is given; the rectangle here is another field and
    // must not be taken for the visible area.
    EntranceGeometry geometry{QSizeF(1000, 700), QRectF(600, 200, 400, 420), std::nullopt, std::nullopt, std::nullopt,
                              std::nullopt};
    const auto layout = runTask(controller.setFromDrop(QPointF(250, 350), geometry));

    EXPECT_EQ(methodsAfter(before), (std::vector<QString>{"setBuddyHome", "setBuddyPanel", "buddyLog"}));
    // 250 / 1000 gives 0.25 and 350 / 700 gives 0.5, saved under the stand-by id 0.
    EXPECT_EQ(lastArgsOf("setBuddyHome"),
              EncodableValue(
                  EncodableMap{{"home", EncodableMap{{"displayId", std::int32_t(0)}, {"fx", 0.25}, {"fy", 0.5}}}}));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->display.id, 0);
    EXPECT_EQ(layout->display.visible, QRectF(0, 0, 1000, 700));  // no visible area: the whole display
    EXPECT_EQ(controller.displays().size(), 3u);
    EXPECT_EQ(controller.placement().value(), layout);
}

TEST_F(HomeSpotControllerTest, ClearForgetsTheHomeThenPutsTheStripBack) {
    host.answer(QStringLiteral("getBuddyHome"), kHomeOnSecond);
    runTask(controller.start());
    const std::size_t before = host.calls().size();
    runTask(controller.clear());

    EXPECT_EQ(methodsAfter(before), (std::vector<QString>{"setBuddyHome", "setBuddyPanel", "buddyLog"}));
    // Forgetting is sent as a "home" key with a null value, not as a map without the key.
    EXPECT_EQ(lastArgsOf("setBuddyHome"), EncodableValue(EncodableMap{{"home", EncodableValue()}}));
    EXPECT_EQ(lastArgsOf("setBuddyPanel"), EncodableValue(EncodableMap{}));
    EXPECT_EQ(lastLog(), u"home: none (along the bottom of the screen)");
    EXPECT_FALSE(controller.savedHome());
    EXPECT_FALSE(controller.placement().value());
}

TEST_F(HomeSpotControllerTest, NothingRunsOnAfterTheControllerIsGone) {
    host.answer(QStringLiteral("getBuddyHome"), kHomeOnSecond);
    auto gone = std::make_unique<HomeSpotController>(bridge);
    runInBackground(gone->start(), QStringLiteral("start"));
    // Destroyed while start() still waits for the saved home: the subscription is cancelled and
    // alive_ expires.
    gone.reset();
    host.send(QStringLiteral("displaysChanged"));
    // The test expects no further call, so there is no event to wait for and it pumps for a fixed
    // time.
    zivo::testing::pumpFor(std::chrono::milliseconds(30));
    // No "getDisplays" shows that neither the resumed start() nor the display change went on to
    // refresh().
    EXPECT_EQ(host.methods(), (std::vector<QString>{"ready", "getBuddyHome"}));
}

}  // namespace
}  // namespace zivo::home_spot
