#pragma once

#include "app/buddy/rig/rig_data.h"
#include "app/buddy/rig/rig_pose.h"
#include "app/buddy/rig/rig_solved.h"
#include "app/buddy/sprite/rig_part_image.h"

#include <QString>

#include <unordered_map>
#include <vector>

class QPainter;

namespace zivo::buddy {

// Where the renderer finds a part's image by its name; none skips the part.
class RigImageSource {
public:
    virtual ~RigImageSource() = default;
    virtual const RigPartImage* part(const QString& name) const = 0;
};

// The solved transforms as canvas operations, each applied to the painter's
// current transform.
void applyRigRotation(QPainter& painter, const RigSolved& solved);
void applyRigTorso(QPainter& painter, const RigSolved& solved);
void applyRigHead(QPainter& painter, const RigSolved& solved);

// Draws a rig view's part images in order on their solved bones. Keeps one
// solved result, reused by every solve, and each view's head-first order,
// computed on first use.
class RigRenderer {
public:
    const RigSolved& solve(const RigView& view, const RigPose& pose);
    void paint(QPainter& painter, const RigView& view, const RigPose& pose, const RigImageSource& images);

private:
    const std::vector<RigPart>& headFirst(const RigView& view);

    RigSolved solved_;
    std::unordered_map<const RigView*, std::vector<RigPart>> headFirst_;
};

}  // namespace zivo::buddy
