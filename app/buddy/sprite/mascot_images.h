#pragma once

#include "app/base/listenable.h"
#include "app/buddy/rig/rig_data.h"
#include "app/buddy/sprite/rig_part_image.h"
#include "app/buddy/sprite/rig_renderer.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace zivo {
class Clock;
namespace engine {
class AssetBundle;
}
}  // namespace zivo

namespace zivo::buddy {

// The boy's bitmaps: the whole-body frames, the faces and, with the rig
// document, the rig's part images. Loaded once per process in one
// asynchronous pass (read on the calling thread, decoded on the thread pool,
// published on the calling thread) and immutable once built.
class MascotImages final : public RigImageSource {
public:
    using Loaded = std::shared_ptr<const MascotImages>;

    // `parts`: the rig's part images by their name without "rig/", prepared for drawing.
    MascotImages(QHash<QString, QImage> images, QHash<QString, std::shared_ptr<const RigPartImage>> parts,
                 std::shared_ptr<const RigData> rig);

    // The image of a frame or face name, or of "rig/" + a part image name; none for another.
    const QImage* operator[](const QString& name) const;
    // The part image "rig/" + name, prepared for drawing.
    const RigPartImage* part(const QString& name) const override;
    // The rig, or none when its document was missing or refused.
    const std::shared_ptr<const RigData>& rig() const { return rig_; }
    qsizetype imageCount() const { return images_.size(); }

    // The loaded set, or the load in flight, or a new load. Concurrent callers share one future.
    static QFuture<Loaded> load();
    // Starts a load unless one is loaded or in flight, or the last failed less than 5 s ago.
    static void ensureLoading();
    // Set once, on the first successful load; listeners are told.
    static Listenable<Loaded>& loaded();
    static Loaded current() { return loaded().value(); }
    // The frame names followed by the face names.
    static QStringList names();

    // The asset keys of an image name: under the package folder, then the local one.
    static QString packageKey(const QString& name);
    static QString localKey(const QString& name);
    static const QString kRigPackageKey;
    static const QString kRigLocalKey;

    // Seams: the bundle read (the program's own by default), the wall clock of
    // the retry window, and a reset of everything above for tests.
    static void useBundle(engine::AssetBundle* bundle);
    static void useClock(const Clock* clock);
    static void resetForTesting();

private:
    QHash<QString, QImage> images_;
    QHash<QString, std::shared_ptr<const RigPartImage>> parts_;
    std::shared_ptr<const RigData> rig_;
};

}  // namespace zivo::buddy
