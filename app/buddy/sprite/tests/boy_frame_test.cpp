/*
 * Checks the sprite tables: how pixel positions convert to design units around the ground point,
 * and which names the frame and face lookups accept. The conversion subtracts the ground point and
 * divides by the scale, so anything above the ground line has a negative y.
 */
#include "app/buddy/sprite/boy_frame.h"

#include <gtest/gtest.h>

namespace zivo::buddy {
namespace {

TEST(BoyFrame, PixelsBecomeDesignUnitsAboutTheGroundPoint) {
    const auto* frame = boyFrame("run_01");
    ASSERT_TRUE(frame);
    // s = 3.46, ground column 172.9, ground line 511.
    const QPointF head = frame->toBody(frame->head);
    // The head is 34.6 pixels ahead of the ground column, and 34.6 / 3.46 = 10.
    EXPECT_NEAR(head.x(), 10, 1e-12);  // the run's head is 10 units ahead of the ground point
    EXPECT_NEAR(head.y(), (134.2 - 511) / 3.46, 1e-12);
    const QRectF body = frame->bodyRect();
    EXPECT_NEAR(body.left(), -172.9 / 3.46, 1e-12);
    EXPECT_NEAR(body.top(), -511 / 3.46, 1e-12);
    EXPECT_NEAR(body.right(), (366 - 172.9) / 3.46, 1e-12);
    // The bitmap ends one pixel below the ground line at 511, whereas the drawn bounds checked
    // below end exactly on it.
    EXPECT_NEAR(body.bottom(), 1 / 3.46, 1e-12);
    const QRectF bounds = frame->bodyBounds();
    EXPECT_NEAR(bounds.left(), (26 - 172.9) / 3.46, 1e-12);
    EXPECT_NEAR(bounds.top(), (6 - 511) / 3.46, 1e-12);
    EXPECT_NEAR(bounds.right(), (342 - 172.9) / 3.46, 1e-12);
    EXPECT_NEAR(bounds.bottom(), 0, 1e-12);
}

TEST(BoyFrame, TablesAndNames) {
    EXPECT_EQ(boyFrames().size(), 21u);
    const QStringList names = boyImageNames();
    // The 21 frames plus five faces.
    ASSERT_EQ(names.size(), 26);
    EXPECT_EQ(names.first(), "run_01");
    EXPECT_EQ(names[16], "turn_front");
    EXPECT_EQ(names.last(), "face_cheeky");
    for (int i = 0; i < 8; ++i) {
        const auto* run = boyFrame(names[i]);
        EXPECT_NEAR(run->head.x() - run->groundX, 34.6, 1e-9) << names[i].toStdString();
        EXPECT_TRUE(run->profile);
    }
    const auto* front = boyFrame("turn_front");
    EXPECT_TRUE(front->faceShown);
    EXPECT_FALSE(front->profile);
    EXPECT_FALSE(boyFrame("turn_back")->faceShown);
    EXPECT_EQ(boyFace("face_wink")->anchor, QPointF(179, 231));
    EXPECT_EQ(boyFace("face_wink")->size, QSizeF(336, 384));
    // The two lookups are separate: a face name is no frame, and a frame name is no face.
    EXPECT_EQ(boyFrame("face_wink"), nullptr);
    EXPECT_EQ(boyFace("walk_01"), nullptr);
}

}  // namespace
}  // namespace zivo::buddy
