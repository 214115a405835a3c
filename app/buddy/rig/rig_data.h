#pragma once

#include "app/buddy/rig/rig_view_kind.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace zivo::buddy {

// What a part's bone name makes it follow: "torso" and "head" exactly, the
// limb bones by their prefix, anything else the foot.
enum class RigBone { torso, head, upperArm, forearm, thigh, shin, foot };

RigBone rigBoneOf(const QString& bone);
// 1 when the bone's name ends in the digit 1, else 0.
int rigBoneSide(const QString& bone);

// One image hung on a bone. Its name is only its key while parsing.
struct RigPart {
    QString bone;
    QString image;
    QPointF pivot;  // image pixels pinned to the bone's anchor
    QSizeF size;    // image pixels; drawn from (0, 0, width, height)
    // Read once from `bone`, so drawing never compares names.
    RigBone boneKind = RigBone::foot;
    int side = 0;
};

// The rest joints of one side that the solver and the motion read.
struct RigLimbJoints {
    QPointF shoulder, elbow, wrist, hand, hip, knee, ankle, heel, toe;
};

// One view of the figure, in design units with y down. Built only by
// `RigData::parse`, which guarantees every required joint.
struct RigView {
    RigViewKind viewKind = RigViewKind::front;
    QString frame;  // the sprite frame whose head geometry the view borrows
    double ppu = 1;
    double scale = 1;
    QPointF frameOffset;
    double frameScale = 1;
    // Every joint in document order; other joints than the required ones stay here unread.
    std::vector<std::pair<QString, QPointF>> joints;
    std::vector<RigPart> order;  // drawing order, back to front

    QPointF pelvis;
    QPointF neck;
    std::array<RigLimbJoints, 2> rest;
    std::array<double, 2> upperArmLength{}, forearmLength{}, handLength{}, thighLength{}, shinLength{};
    std::array<QPointF, 2> heelOffset, toeOffset;  // heel - ankle, toe - ankle

    // The rest position of a joint key; nothing when the view has none.
    std::optional<QPointF> j(const QString& key) const;
    // Part images are drawn at 1 / `pixelsPerUnit` design units per pixel.
    double pixelsPerUnit() const { return ppu * scale; }
};

struct RigParseResult;

// The whole rig document: all three views, immutable once parsed.
struct RigData {
    double scale = 1;
    std::array<RigView, 3> views;
    // Every part image the drawing orders use: views front, side, back, parts
    // in drawing order, each name once at its first place.
    std::vector<QString> imageNames;

    const RigView& operator[](RigViewKind kind) const { return views[static_cast<size_t>(kind)]; }

    // Decodes and checks the document. Any defect fails the whole parse with a
    // sentence naming the view and key; a partial rig is never produced.
    static RigParseResult parse(const QByteArray& text);
};

// The view's drawing order with its head parts moved to just before the
// first arm part, so the arms are drawn over the head. A view without arm
// parts keeps its own order.
std::vector<RigPart> rigHeadFirstOrder(const RigView& view);

// Whether a part is drawn with the far-side tint: in the side view, the parts
// of side 1.
inline bool rigFarSide(const RigView& view, const RigPart& part) {
    return view.viewKind == RigViewKind::side && part.side == 1;
}

struct RigParseResult {
    std::optional<RigData> rig;
    QString error;  // empty when `rig` is set
};

}  // namespace zivo::buddy
