#pragma once

#include "app/buddy/rig/rig_data.h"
#include "app/buddy/sprite/rig_renderer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace zivo::buddy::assetgen {

// Part images are drawn at the sprite frames' own scale, so a rest pose
// covers the same pixels as the frame it stands for.
inline constexpr double kRigPpu = 3.46;

// One view of the rig to generate: the document's key, the boy's turn, the
// frame whose head geometry it borrows, and the suffix of its own images.
struct RigViewSpec {
    RigViewKind kind;
    double yaw;
    QString frame;
    QString imageSuffix;
};

struct PartImage {
    QString name;
    QImage image;
    QPointF pivot;
};

// A rig document with its part images, and the set parsed back as the
// renderer reads it.
struct RigArt {
    QByteArray document;
    std::vector<PartImage> images;  // in the document's image order
    std::shared_ptr<const RigData> rig;
};

// The three views of the document in front, side, back order.
RigArt buildRigArt(const std::array<RigViewSpec, 3>& views);

// The profile's head with a lock of hair flipped up `tuft` units, the same size
// and pivot as "head_side": the run frames' hair.
PartImage sideHeadWithTuft(double tuft);

// The part images by name, for the part renderer.
class PartImages final : public RigImageSource {
public:
    explicit PartImages(const std::vector<PartImage>& images);
    const RigPartImage* part(const QString& name) const override;

private:
    std::map<QString, std::unique_ptr<RigPartImage>> parts_;
};

}  // namespace zivo::buddy::assetgen
