#pragma once

#include "app/buddy/assetgen/rig_art.h"
#include "app/buddy/rig/rig_pose.h"
#include "app/buddy/sprite/boy_frame.h"

#include <QImage>
#include <QPointF>

#include <memory>

namespace zivo::buddy::assetgen {

// The frame's bitmap: the rig view in the pose, its ground point on the
// frame's ground column and content bottom, at the frame's scale.
QImage renderFrame(const BoyFrame& frame, const RigView& view, const RigPose& pose, const RigImageSource& images);

// Where the borrowed frame's head point lands in a solved pose, in design units.
QPointF solvedHeadPoint(const RigView& view, const RigPose& pose);

// The pose of every whole-body frame: the rest pose of its turn (the
// three-quarter turns from the generator's own views), or its gait at the
// frame's phase slot. Run frames whose rows are given are fitted to them: the
// pelvis puts the head point on `head`, the hands reach `frontHand` and
// `backHand`, the soles stand on the content bottom and the hair reaches its top.
struct FramePose {
    const RigView* view = nullptr;
    RigPose pose;
    const RigImageSource* images = nullptr;
    std::shared_ptr<const RigImageSource> ownImages;  // when the frame draws with images of its own
};

class FramePoser {
public:
    FramePoser(const RigArt& shipped, const RigArt& turns);
    FramePose poseFor(const BoyFrame& frame) const;

private:
    void fitRun(const BoyFrame& frame, FramePose& posed) const;

    const RigArt& shipped_;
    const RigArt& turns_;
    PartImages shippedImages_;
    PartImages turnImages_;
};

}  // namespace zivo::buddy::assetgen
