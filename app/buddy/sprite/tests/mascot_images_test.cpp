/*
 * Runs the static MascotImages loader against a bundle that counts reads and a clock moved by
 * hand. The tests fill the bundle under the package or the local folder, start a load, and wait
 * for its future while events are processed. They then check what was published, read and logged:
 * a set without a rig is accepted, while one bad image rejects the whole set. Since the loader's
 * state is static, the fixture resets it before and after each test.
 */
#include "app/buddy/sprite/mascot_images.h"

#include "app/base/clock.h"
#include "app/buddy/rig/tests/fixture_rig.h"
#include "app/buddy/sprite/tests/test_assets.h"
#include "engine/asset_bundle.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace zivo::buddy {
namespace {

using namespace std::chrono_literals;

class MascotImagesTest : public ::testing::Test {
protected:
    MascotImagesTest() {
        testing::ensureQtApp();
        MascotImages::resetForTesting();
        MascotImages::useBundle(&bundle);
        MascotImages::useClock(&clock);
    }
    ~MascotImagesTest() override {
        // Let a load still decoding finish before the bundle and clock go.
        testing::waitUntil([] { return false; }, 50ms);
        MascotImages::resetForTesting();
    }

    // Fills one folder with a complete set. The rig's image names are parsed from the same
    // document that is stored, so the document and its images cannot disagree. Without the rig,
    // neither its document nor its images exist.
    void putEverything(const QString& folder, bool withRig) {
        for (const auto& name : MascotImages::names()) bundle.put(folder + name + ".png", png());
        if (!withRig) return;
        bundle.put(folder + "rig/rig.json", fixture::text(fixture::document()));
        const auto rig = *RigData::parse(fixture::text(fixture::document())).rig;
        for (const auto& name : rig.imageNames) bundle.put(folder + "rig/" + name + ".png", png(QSize(20, 40)));
    }

    // Waits for the future to finish; the loaded set, or none when it failed.
    MascotImages::Loaded wait(QFuture<MascotImages::Loaded> future) {
        EXPECT_TRUE(testing::waitUntil([&] { return future.isFinished(); }));
        // A failed load stores an exception in the future and result() throws it again here.
        // Callers see null instead, so success and failure can be checked in the same way.
        try {
            return future.result();
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    // The loader looks in the package folder first and in the local folder when an asset is not
    // found there.
    const QString package = QStringLiteral("packages/zivo_reminders/assets/mascot/boy/");
    const QString local = QStringLiteral("assets/mascot/boy/");
    CountingBundle bundle;
    FixedClock clock{Instant{} + std::chrono::hours(24 * 365 * 50)};
    testing::LogCapture log;
};

TEST_F(MascotImagesTest, TwoLoadsShareOneFutureAndReadEachAssetOnce) {
    putEverything(package, true);
    const auto first = MascotImages::load();
    const auto second = MascotImages::load();
    const auto images = wait(first);
    ASSERT_TRUE(images);
    EXPECT_EQ(wait(second), images);
    EXPECT_EQ(MascotImages::current(), images);
    for (const auto& [key, count] : bundle.reads) EXPECT_EQ(count, 1) << key.toStdString();
    // 26 frames and faces, one rig document and 34 rig images make 61 different keys. Everything
    // is found in the package folder, so no local key is read.
    EXPECT_EQ(bundle.reads.size(), 26u + 1 + 34);
    ASSERT_TRUE(images->rig());
    // The rig document is not an image, which leaves 60.
    EXPECT_EQ(images->imageCount(), 26 + 34);
    // Rig parts are stored under a "rig/" prefix that part() adds itself. A bare part name is
    // therefore unknown to the index operator, and a face name is unknown to part().
    EXPECT_TRUE(images->part("head"));
    EXPECT_TRUE((*images)["rig/head"]);
    EXPECT_TRUE((*images)["face_wink"]);
    EXPECT_FALSE((*images)["head"]);
    EXPECT_FALSE(images->part("face_wink"));
    // Once loaded, a load answers at once without reading again.
    EXPECT_TRUE(MascotImages::load().isFinished());
    EXPECT_EQ(bundle.reads[package + "run_01.png"], 1);
}

TEST_F(MascotImagesTest, FallsBackToTheLocalFolder) {
    putEverything(local, true);
    int told = 0;
    const int listener =
        MascotImages::loaded().addListener([&](const MascotImages::Loaded& images) { told += images ? 1 : 0; });
    const auto images = wait(MascotImages::load());
    // The listener refers to a local variable, so it is removed before the assertion below, which
    // can leave the test early.
    MascotImages::loaded().removeListener(listener);
    ASSERT_TRUE(images);
    EXPECT_TRUE(images->rig());
    EXPECT_EQ(images->imageCount(), 26 + 34);
    EXPECT_EQ(told, 1);
}

TEST_F(MascotImagesTest, WithoutARigDocumentLoadsTheFramesAndFaces) {
    putEverything(package, false);
    const auto images = wait(MascotImages::load());
    ASSERT_TRUE(images);
    EXPECT_FALSE(images->rig());
    EXPECT_EQ(images->imageCount(), 26);
    EXPECT_EQ(log.countStartingWith("MascotImages: no rig (rig document not found)"), 1);
}

TEST_F(MascotImagesTest, ARefusedRigDocumentIsLoggedAndLeftOut) {
    putEverything(package, false);
    // The document exists but lacks a required key. The parser's reason ends up in the log line,
    // and the frames and faces still load.
    bundle.put(package + "rig/rig.json", "{\"scale\": 1}");
    const auto images = wait(MascotImages::load());
    ASSERT_TRUE(images);
    EXPECT_FALSE(images->rig());
    EXPECT_EQ(log.countStartingWith("MascotImages: no rig (rig document: key \"views\" is missing)"), 1);
}

TEST_F(MascotImagesTest, OneMissingOrBrokenImageFailsTheLoadAndPublishesNothing) {
    const struct {
        std::optional<QByteArray> shin;  // none: missing at both paths
        const char* logged;
    } cases[] = {
        {std::nullopt, "MascotImages.load failed (will retry): asset not found: assets/mascot/boy/rig/f_shin0.png"},
        {QByteArray("not a picture"),
         "MascotImages.load failed (will retry): cannot decode "
         "packages/zivo_reminders/assets/mascot/boy/rig/f_shin0.png"},
    };
    for (const auto& c : cases) {
        // Assigning to the same object keeps the address given to useBundle() valid while dropping
        // the contents of the previous case.
        bundle = CountingBundle();
        putEverything(package, true);
        bundle.remove(package + "rig/f_shin0.png");
        if (c.shin) bundle.put(package + "rig/f_shin0.png", *c.shin);
        int told = 0;
        const int listener = MascotImages::loaded().addListener([&](const MascotImages::Loaded&) { ++told; });
        EXPECT_FALSE(wait(MascotImages::load()));
        // Lets pending events run, so that a late publication would be noticed by the checks
        // below.
        testing::drainEvents();
        EXPECT_FALSE(MascotImages::current());
        EXPECT_EQ(told, 0);
        EXPECT_EQ(log.countStartingWith(c.logged), 1) << c.logged;
        MascotImages::loaded().removeListener(listener);
    }
}

TEST_F(MascotImagesTest, EnsureLoadingWaitsFiveSecondsAfterAFailure) {
    EXPECT_FALSE(wait(MascotImages::load()));  // an empty bundle
    testing::drainEvents();
    // Later counts are measured against this value. Only the package key is counted, so looking in
    // the local folder as well does not add to it.
    const int readsAfterFailure = bundle.reads[package + "run_01.png"];
    clock.advance(4900ms);
    MascotImages::ensureLoading();
    EXPECT_EQ(bundle.reads[package + "run_01.png"], readsAfterFailure);
    // A direct load does not wait.
    EXPECT_FALSE(wait(MascotImages::load()));
    testing::drainEvents();
    // This failed load also restarts the delay. The next ensureLoading() comes 9.8 s after the
    // first failure but only 4.9 s after this one, and must still wait; another 200 ms makes it
    // 5.1 s.
    EXPECT_EQ(bundle.reads[package + "run_01.png"], readsAfterFailure + 1);
    putEverything(package, true);
    clock.advance(4900ms);
    MascotImages::ensureLoading();
    EXPECT_EQ(bundle.reads[package + "run_01.png"], readsAfterFailure + 1);
    clock.advance(200ms);
    MascotImages::ensureLoading();
    EXPECT_TRUE(testing::waitUntil([] { return MascotImages::current() != nullptr; }));
    // With a set published there is nothing left to load, so the count stays at two more than the
    // first failure: the direct load and the one successful retry.
    MascotImages::ensureLoading();
    EXPECT_EQ(bundle.reads[package + "run_01.png"], readsAfterFailure + 2);
}

}  // namespace
}  // namespace zivo::buddy
