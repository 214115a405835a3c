/*
 * Checks how a rig document is parsed into views, which images it lists, which defects it reports,
 * and how a view's parts are reordered to draw the head early. Each test starts from the fixture's
 * valid document, changes a few entries, turns it back into text and parses that. The tables pair
 * an edit with either a check on the resulting rig or the exact error text, so rewording a parser
 * message means updating the table here.
 */
#include "app/buddy/rig/rig_data.h"

#include "app/buddy/rig/tests/fixture_rig.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace zivo::buddy {
namespace {

using fixture::Doc;

// Keeps the order and any repeats, so a comparison with a list also checks the drawing order.
QStringList imagesOf(const std::vector<RigPart>& parts) {
    QStringList out;
    for (const auto& part : parts) out << part.image;
    return out;
}

TEST(RigData, ReadsEveryViewWithItsLengthsAndFootVectors) {
    const auto rig = fixture::rig();
    const auto& front = (*rig)[RigViewKind::front];
    EXPECT_EQ(front.viewKind, RigViewKind::front);
    EXPECT_EQ(front.frame, "turn_front");
    EXPECT_EQ(front.pixelsPerUnit(), 2);
    EXPECT_EQ(front.frameOffset, QPointF(1, -2));
    EXPECT_EQ(front.frameScale, 0.5);
    EXPECT_EQ(front.pelvis, QPointF(0, -50));
    // The fixture puts shoulders at 1.5 times the spread of 10, hence x = 15 on side 1.
    EXPECT_EQ(front.rest[1].shoulder, QPointF(15, -90));
    for (int s = 0; s < 2; ++s) {
        EXPECT_DOUBLE_EQ(front.upperArmLength[s], 20);
        EXPECT_DOUBLE_EQ(front.forearmLength[s], 18);
        EXPECT_DOUBLE_EQ(front.handLength[s], 7);
        EXPECT_DOUBLE_EQ(front.thighLength[s], 24);
        EXPECT_DOUBLE_EQ(front.shinLength[s], 21);
        // Foot vectors run from the ankle, not from the origin: ankle (10, -5) to heel (6, 0) is
        // (-4, 5), and to toe (18, 0) is (8, 5).
        EXPECT_EQ(front.heelOffset[s], QPointF(-4, 5));
        EXPECT_EQ(front.toeOffset[s], QPointF(8, 5));
    }
    EXPECT_EQ((*rig)[RigViewKind::back].viewKind, RigViewKind::back);
    EXPECT_EQ(rigViewKindText(RigViewKind::side), "RigViewKind.side");

    // The trailing digit of the bone name is the side; the rest selects the bone kind.
    const auto& first = front.order.front();
    EXPECT_EQ(first.bone, "upperArm1");
    EXPECT_EQ(first.boneKind, RigBone::upperArm);
    EXPECT_EQ(first.side, 1);
    EXPECT_EQ(first.pivot, QPointF(10, 4));
    EXPECT_EQ(first.size, QSizeF(20, 40));
}

TEST(RigData, ImageNamesFollowTheDrawingOrdersEachOnce) {
    auto doc = fixture::document();
    // A part defined but never ordered is not loaded; a name ordered twice is drawn twice.
    doc["views"]["front"]["parts"].push_back(fixture::part("spare", "torso", "spare"));
    // The back view already orders its torso once, so this adds a thirteenth entry to the order
    // but no new image name.
    doc["views"]["back"]["order"].push_back("torso");
    const auto rig = RigData::parse(fixture::text(doc)).rig;
    ASSERT_TRUE(rig);
    const QStringList names(rig->imageNames.begin(), rig->imageNames.end());
    EXPECT_EQ(names.mid(0, 6), QStringList({"f_upperArm1", "f_forearm1", "f_thigh1", "f_shin1", "f_foot1", "f_torso"}));
    EXPECT_EQ(names.count("head"), 1);  // shared by the three views, at its first place
    // Nine parts precede the head in the front view's order, so its first use gives index 9.
    EXPECT_EQ(names.indexOf("head"), 9);
    EXPECT_FALSE(names.contains("spare"));
    // Each view has 12 parts; 11 carry the view's prefix and the head image is common, so 1 + 33 =
    // 34 names.
    EXPECT_EQ(names.size(), 1 + 3 * 11);
    EXPECT_EQ((*rig)[RigViewKind::back].order.size(), 13u);
    EXPECT_EQ((*rig)[RigViewKind::back].order.back().image, "b_torso");
}

// Covers input that departs from the plain fixture and must still parse: a missing or null
// frameScale, a repeated part name, an unknown joint and reals in place of integers.
TEST(RigData, OptionalAndRepeatedEntries) {
    struct Case {
        const char* what;
        std::function<void(Doc&)> edit;
        std::function<void(const RigData&)> check;
    };
    const Case cases[] = {
        {"frameScale missing is 1", [](Doc& d) { d["views"]["front"].erase("frameScale"); },
         [](const RigData& r) { EXPECT_EQ(r[RigViewKind::front].frameScale, 1); }},
        {"frameScale null is 1", [](Doc& d) { d["views"]["front"]["frameScale"] = nullptr; },
         [](const RigData& r) { EXPECT_EQ(r[RigViewKind::front].frameScale, 1); }},
        {"frameScale set", [](Doc& d) { d["views"]["front"]["frameScale"] = 2.5; },
         [](const RigData& r) { EXPECT_EQ(r[RigViewKind::front].frameScale, 2.5); }},
        {"a later part of the same name replaces the earlier",
         [](Doc& d) { d["views"]["side"]["parts"].push_back(fixture::part("torso", "torso", "new_torso")); },
         [](const RigData& r) {
             // The order refers to parts by name, so the existing "torso" entry now resolves to
             // the later definition and the earlier image disappears.
             EXPECT_TRUE(imagesOf(r[RigViewKind::side].order).contains("new_torso"));
             EXPECT_FALSE(imagesOf(r[RigViewKind::side].order).contains("s_torso"));
         }},
        {"an extra joint is kept",
         [](Doc& d) {
             d["views"]["front"]["joints"]["tail"] = {3, 4};
         },
         [](const RigData& r) {
             EXPECT_EQ(r[RigViewKind::front].j("tail"), QPointF(3, 4));
             EXPECT_EQ(r[RigViewKind::front].pelvis, QPointF(0, -50));
         }},
        {"integers and reals read alike",
         [](Doc& d) {
             // Written with a decimal point, these reach the parser as reals, while the fixture's
             // pelvis is stored as integers.
             d["views"]["front"]["joints"]["pelvis"] = {0.0, -50.0};
         },
         [](const RigData& r) { EXPECT_EQ(r[RigViewKind::front].pelvis, QPointF(0, -50)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case keeps one edit from leaking into the next.
        auto doc = fixture::document();
        c.edit(doc);
        const auto parsed = RigData::parse(fixture::text(doc));
        // Has to be an assertion that stops the test, because the check below dereferences the
        // rig.
        ASSERT_TRUE(parsed.rig) << parsed.error.toStdString();
        c.check(*parsed.rig);
    }
}

// A single defect leaves the result without a rig, and the message gives the path to it: the view,
// then the list index where there is one, then the key.
TEST(RigData, AnyDefectFailsTheWholeParseNamingViewAndKey) {
    struct Case {
        std::function<void(Doc&)> edit;
        const char* error;
    };
    // Null is refused for ppu although frameScale accepts it, and a number in quotes is not
    // converted. Indices count from 0: the fixture's order has 12 entries, so the one appended to
    // it is reported as order[12].
    const Case cases[] = {
        {[](Doc& d) { d.erase("scale"); }, R"(rig document: key "scale" is missing)"},
        {[](Doc& d) { d["scale"] = "big"; }, R"(rig document: key "scale" is not a number)"},
        {[](Doc& d) { d["views"].erase("side"); }, R"(rig document: views: key "side" is missing)"},
        {[](Doc& d) { d["views"]["back"].erase("order"); }, R"(rig document: view "back": key "order" is missing)"},
        {[](Doc& d) { d["views"]["front"]["ppu"] = nullptr; },
         R"(rig document: view "front": key "ppu" is not a number)"},
        {[](Doc& d) { d["views"]["front"]["frameOffset"] = {1}; },
         R"(rig document: view "front": key "frameOffset" is not a point [x, y])"},
        {[](Doc& d) { d["views"]["front"]["frameScale"] = "1"; },
         R"(rig document: view "front": key "frameScale" is not a number)"},
        {[](Doc& d) { d["views"]["side"]["parts"][2].erase("image"); },
         R"(rig document: view "side": parts[2]: key "image" is missing)"},
        {[](Doc& d) {
             d["views"]["side"]["parts"][0]["size"] = {1, "2"};
         },
         R"(rig document: view "side": parts[0]: key "size" is not a size [width, height])"},
        {[](Doc& d) { d["views"]["side"]["order"].push_back("tail"); },
         R"(rig document: view "side": key "order[12]" names no part)"},
        {[](Doc& d) { d["views"]["back"]["joints"].erase("heel1"); },
         R"(rig document: view "back": joints: key "heel1" is missing)"},
        {[](Doc& d) { d["views"]["front"]["joints"].erase("neck"); },
         R"(rig document: view "front": joints: key "neck" is missing)"},
        {[](Doc& d) { d["views"]["front"]["joints"]["pelvis"] = "middle"; },
         R"(rig document: view "front": joints: key "pelvis" is not a point [x, y])"},
        {[](Doc& d) { d = Doc::array(); }, "rig document is not a JSON object"},
    };
    for (const auto& c : cases) {
        auto doc = fixture::document();
        c.edit(doc);
        const auto parsed = RigData::parse(fixture::text(doc));
        EXPECT_FALSE(parsed.rig) << c.error;
        EXPECT_EQ(parsed.error.toStdString(), c.error);
    }
    // Cut off after the colon, this cannot be read as JSON at all, whereas the array in the last
    // case is valid JSON with the wrong root.
    const auto notJson = RigData::parse("{\"scale\": ");
    EXPECT_FALSE(notJson.rig);
    EXPECT_EQ(notJson.error, "rig document is not JSON");
}

TEST(RigData, HeadFirstOrderPutsTheHeadJustBeforeTheFirstArm) {
    auto doc = fixture::document();
    // The head stands behind an arm here, so it has to move forward past both the torso and
    // upperArm1, while thigh1 stays in front of it.
    doc["views"]["front"]["order"] = {"thigh1", "upperArm1", "torso", "head", "forearm0"};
    doc["views"]["side"]["order"] = {"head", "torso", "thigh0"};
    const auto rig = RigData::parse(fixture::text(doc)).rig;
    ASSERT_TRUE(rig);
    EXPECT_EQ(imagesOf(rigHeadFirstOrder((*rig)[RigViewKind::front])),
              QStringList({"f_thigh1", "head", "f_upperArm1", "f_torso", "f_forearm0"}));
    // Without an arm part the view keeps its own order.
    EXPECT_EQ(imagesOf(rigHeadFirstOrder((*rig)[RigViewKind::side])), QStringList({"head", "s_torso", "s_thigh0"}));
    // The fixture's order opens with upperArm1, so the head goes from index 9 to the very front.
    EXPECT_EQ(imagesOf(rigHeadFirstOrder((*rig)[RigViewKind::back])).mid(0, 3),
              QStringList({"head", "b_upperArm1", "b_forearm1"}));
}

}  // namespace
}  // namespace zivo::buddy
