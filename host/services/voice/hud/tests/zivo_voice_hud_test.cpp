/*
 * Sends method calls to the voice service and checks what they do to a real HUD panel, while
 * displays, pointer, windows and compositing are fakes. The fixture sets up the screens and the
 * pointer, builds the HUD, hands the service a plain pointer to it and only then starts the
 * service. The tests read the panel's frame and visibility, the timer state and the fields of the
 * wave view, and one also checks painted pixels.
 */
#include "host/services/voice/hud/zivo_voice_hud.h"

#include "testing/host_panels/fake_desktop.h"
#include "testing/host_voice/voice_service_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;

namespace {

// The voice service with its real HUD panel on a fake desktop: a laptop with
// a 25-point top panel and a second screen to its right.
class ZivoVoiceHudTest : public ::testing::Test, public VoiceServiceFixture {
protected:
    ZivoVoiceHudTest() {
        displays.list = {{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}, std::nullopt},
                         {2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}, std::nullopt}};
        pointer.at = {700, 400};
        hudView = std::make_unique<ZivoVoiceHUD>(
            zivo::host::panels::DesktopSystem{&displays, &windowSystem, &pointer, &apps, &timers, ownPid, &compositing},
            clock, nullptr);
        hud = hudView.get();
        start();
    }
    // The service lets go of its HUD view before the view goes.
    ~ZivoVoiceHudTest() override { service.reset(); }
    // Hides the fixture's own call, so a call made in these tests is also checked for success and
    // settled before the next expectation reads the panel.
    void call(const char* method, const EncodableValue& args = {}) {
        const auto r = VoiceServiceFixture::call(QString::fromLatin1(method), args);
        EXPECT_TRUE(r.isSuccess()) << method;
        settle();
    }
    bool shown() { return hudView->panel().onScreen(); }
    ScreenRect frame() { return hudView->panel().frame(); }

    static constexpr std::int64_t ownPid = 4242;
    FakeDisplays displays;
    FakePointer pointer;
    FakeWindowSystem windowSystem;
    FakeApps apps;
    FakeCompositing compositing;
    std::unique_ptr<ZivoVoiceHUD> hudView;
};

TEST_F(ZivoVoiceHudTest, ThePanelShowsOnlyWhileAllowedAndInVoiceControl) {
    struct Step {
        const char* method;
        EncodableValue args;
        bool shown;
    };
    // The rows run in order on one service, so each starts from the state the one before left.
    // Setting the HUD to false hides it while voice control goes on, which is why the later setHUD
    // without a value shows it again with no new start.
    const Step steps[] = {
        {"start", EncodableMap{{"mode", "wake"}}, false},
        {"wakeHUD", {}, false},  // the wake phrase in wake mode shows nothing
        {"start", EncodableMap{{"mode", "talk"}}, false},
        {"speak", "Hello there", false},
        {"start", EncodableMap{{"mode", "control"}}, true},
        {"setHUD", false, false},
        {"wakeHUD", {}, false},
        {"setHUD", EncodableValue(), true},  // no Bool: allowed
        {"sleep", {}, false},
        {"start", EncodableMap{{"mode", "control"}}, true},
        {"stop", {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.method);
        call(step.method, step.args);
        EXPECT_EQ(shown(), step.shown);
        // The frame timer must exist exactly while the panel is shown, so that a hidden panel
        // causes no redraws.
        EXPECT_EQ(hudView->ticking(), step.shown);
    }
}

TEST_F(ZivoVoiceHudTest, ItStandsTopRightOfThePointersScreenAndFollowsTheDisplays) {
    call("start", EncodableMap{{"mode", "control"}});
    // The place is measured from the visible area, not the full screen: x is 1440 - 300 - 16 =
    // 1124, and y is 25 + 8 = 33, just below the top panel.
    EXPECT_EQ(frame(), (ScreenRect{1124, 33, 300, 74}));
    EXPECT_TRUE(windowSystem.ignoring[&hudView->panel()]) << "clicks pass through";
    EXPECT_TRUE(windowSystem.skipTaskbar[&hudView->panel()]);

    // Hidden and shown again, it goes to the screen the pointer is on now.
    call("setHUD", false);
    pointer.at = {2000, 500};
    call("setHUD", true);
    // On the second screen the right edge is 1440 + 1920 = 3360, so x is 3360 - 300 - 16 = 3044,
    // and with nothing along the top y is 8.
    EXPECT_EQ(frame(), (ScreenRect{3044, 8, 300, 74}));

    // A display change moves it at once.
    displays.list[1].visible = {1440, 32, 1920, 1048};
    displays.announceChange();
    // Only the top of the visible area moved, from 0 to 32, so y becomes 32 + 8 = 40 and x stays.
    EXPECT_EQ(frame(), (ScreenRect{3044, 40, 300, 74}));

    // Without a screen it keeps its place.
    displays.list.clear();
    // With an empty list there is no frame to move to, so reposition() returns before touching the
    // panel. The timer is not involved, and the panel stays shown.
    displays.announceChange();
    EXPECT_EQ(frame(), (ScreenRect{3044, 40, 300, 74}));
    EXPECT_TRUE(shown());
}

TEST_F(ZivoVoiceHudTest, WhileShownItRedrawsThirtyTimesASecondReadingTheReplyLevel) {
    int reads = 0;
    call("start", EncodableMap{{"mode", "control"}});
    // The source is set after the panel is already shown. That works because each tick asks the
    // current source again.
    hudView->setOutputLevel([&reads]() -> std::optional<double> {
        ++reads;
        return 0.4;
    });
    wait(1);
    // The interval is 1000000 / 30 = 33333 microseconds in whole numbers, so the 30th tick falls
    // at 999990, just inside the second, and the 31st after it.
    EXPECT_EQ(reads, 30);
    EXPECT_EQ(hudView->view().outputLevel, 0.4);

    voice().hudInputLevel(0.7);
    EXPECT_EQ(hudView->view().inputLevel, 0.7);
    call("setHUD", false);
    EXPECT_EQ(hudView->view().inputLevel, 0) << "hiding zeroes the input level";
    wait(1);
    EXPECT_EQ(reads, 30) << "no frames while hidden";
}

TEST_F(ZivoVoiceHudTest, TheViewShowsTheCaptionTheTranscriptAndTheFlash) {
    call("start", EncodableMap{{"mode", "control"}});
    call("hudCaption", "  Opening Files \n");
    // The HUD stores a caption exactly as it gets it, so the blanks are already gone before it
    // arrives. A transcript is trimmed by the HUD itself.
    EXPECT_EQ(hudView->view().caption, "Opening Files");
    voice().showTranscript(QStringLiteral(" open files\n"));
    EXPECT_EQ(hudView->view().live, "open files");
    call("chime", false);
    EXPECT_FALSE(hudView->view().flashSuccess);
    // The end of the flash is a point in wall-clock seconds, not a duration, so the 1.5 seconds
    // are added to a base time.
    EXPECT_DOUBLE_EQ(hudView->view().flashUntil, 1741942800.0 + 1.5);
    call("pause");
    EXPECT_TRUE(hudView->view().processing);
    EXPECT_TRUE(hudView->view().thinking);
    EXPECT_DOUBLE_EQ(hudView->view().flashUntil, 0) << "a request being worked on ends the flash";
    call("stop");
    EXPECT_FALSE(hudView->view().caption);
}

TEST_F(ZivoVoiceHudTest, ThePanelIsFilledByItsWaveView) {
    call("start", EncodableMap{{"mode", "control"}});
    call("hudCaption", "Opening Files");
    // The image is measured in device pixels, so the size check and the positions below expect a
    // device pixel ratio of 1.
    const QImage shot = hudView->panel().grab().toImage();
    ASSERT_EQ(shot.size(), QSize(300, 74));
    EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0) << "the rounded corner stays clear";
    // The background is painted with an alpha of 0.75, about 191 of 255, so 150 leaves some room.
    EXPECT_GT(qAlpha(shot.pixel(150, 37)), 150) << "the caption's background spans the panel";
    EXPECT_GT(qAlpha(shot.pixel(297, 37)), 150);
}

TEST_F(ZivoVoiceHudTest, WithoutACompositorThePanelStillOpens) {
    // The HUD is already built at this point; compositing goes away before the panel is first
    // shown.
    compositing.set(false);
    call("start", EncodableMap{{"mode", "control"}});
    EXPECT_TRUE(shown());
}

}  // namespace
