/*
 * Paints one still frame of the buddy into an image, encodes it as PNG and hands it out as bytes
 * or as a file path. A file request goes through the picture request, so the two share the picture
 * cache, while written paths are remembered in a second one. Inside, a failed step throws; the
 * picture request catches it, logs it and answers none, so the file request has only its own write
 * error to log. Nothing is cached for a failure, so the next request tries again.
 */
#include "app/buddy/snapshot/mascot_snapshot.h"

#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/sprite/image_mascot_renderer.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/buddy/sprite/renderer_for_character.h"
#include "platform/files/atomic_file.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <exception>
#include <utility>

namespace zivo::buddy {

using namespace buddy;

namespace {

// Why a step failed, carried to the one debug line of the request.
struct SnapshotError {
    QString why;
};

// The boy's picture is drawn from his images, so a first picture waits for
// their one load (bounded: a stuck load leaves the code-drawn fallback, as a
// failed one does).
void awaitImagesOf(const MascotRenderer& renderer) {
    // Only the shared image renderer depends on loaded images; it is recognised by address, so
    // another renderer returns here without waiting.
    if (&renderer != &ImageMascotRenderer::instance()) return;
    const QFuture<MascotImages::Loaded> loading = MascotImages::load();
    if (loading.isFinished()) return;
    // The local loop keeps this thread's events running during the wait, so other handlers may run
    // before it returns.
    QEventLoop loop;
    QFutureWatcher<MascotImages::Loaded> watcher;
    // Connected before the future is set, so that a load finishing right away is not missed.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(loading);
    // The loop is the timer's context object, so a timeout still pending when the loop is
    // destroyed never fires. The caller is not told whether the load or the timeout ended the
    // wait.
    QTimer::singleShot(MascotSnapshot::kImageWait, &loop, &QEventLoop::quit);
    if (!loading.isFinished()) loop.exec();
}

QByteArray renderPng(MascotRenderer& renderer, MascotCharacter character, const Outfit& outfit, double height) {
    const QSizeF size(aspectRatio(MascotLayout::character) * height, height);
    // A picture too large to allocate comes back null, as does an empty one.
    QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw SnapshotError{QStringLiteral("no image of %1 x %2").arg(size.width()).arg(height)};
    // A new QImage has undefined pixels; without the fill, whatever the renderer leaves unpainted
    // would be noise instead of transparent.
    image.fill(Qt::transparent);
    {
        // The painter has its own block because it must be finished before the image is saved.
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        // The renderer gets the exact size, not the rounded one: at a height of 301 it draws 240.8
        // wide into an image of 241 pixels.
        renderer.paint(canvas, size,
                       MascotFrame{.state = MascotState::staticPose,
                                   .character = character,
                                   .outfit = outfit,
                                   .facing = 1,
                                   .layout = MascotLayout::character,
                                   .blend = 1,
                                   .drawSlappedNote = true,
                                   .emotion = MascotEmotion::none});
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty()) throw SnapshotError{QStringLiteral("the encoder gave nothing")};
    return bytes;
}

}  // namespace

MascotSnapshot::MascotSnapshot(QString folder, RendererFor rendererFor)
    : folder_(std::move(folder)), rendererFor_(std::move(rendererFor)) {}

QString MascotSnapshot::applicationDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

MascotSnapshot::RendererFor MascotSnapshot::defaultRenderers() {
    return &rendererForCharacter;
}

QString MascotSnapshot::fileName(MascotCharacter character, const Outfit& outfit) {
    return QStringLiteral("zivo_buddy_") + mascotCharacterName(character) + QLatin1Char('_') +
           mascotHatName(outfit.hat()) + QLatin1Char('_') + mascotTopName(outfit.top()) + QLatin1Char('_') +
           mascotAccessoryName(outfit.accessory()) + QStringLiteral(".png");
}

std::optional<QByteArray> MascotSnapshot::png(MascotCharacter character, const Outfit& outfit, double height) {
    // Seventeen significant digits tell any two different doubles apart, so two heights never
    // share a picture.
    const QString key = mascotCharacterName(character) + QLatin1Char('|') + outfit.toString() + QLatin1Char('|') +
                        QString::number(height, 'g', 17);
    if (const auto cached = pictures_.constFind(key); cached != pictures_.constEnd()) return *cached;
    try {
        // Written as a negation so that NaN, which fails every comparison, is refused along with
        // zero and negative heights.
        if (!(height > 0)) throw SnapshotError{QStringLiteral("height %1 is not above 0").arg(height)};
        MascotRenderer& renderer = rendererFor_(character);
        awaitImagesOf(renderer);
        QByteArray bytes = renderPng(renderer, character, outfit, height);
        // Emptied only once the new picture exists, so a failed request costs no cached ones.
        if (pictures_.size() >= kPicturesKept) pictures_.clear();
        pictures_.insert(key, bytes);
        return bytes;
    } catch (const SnapshotError& e) {
        qDebug().noquote() << QStringLiteral("MascotSnapshot.png failed: ") + e.why;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("MascotSnapshot.png failed: ") + QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

std::optional<QString> MascotSnapshot::file(MascotCharacter character, const Outfit& outfit) {
    const QString key = mascotCharacterName(character) + QLatin1Char('|') + outfit.toString();
    // A remembered path counts only while the file is still there. After a deletion the code below
    // writes it again, without repainting if the picture is still cached.
    if (const auto cached = files_.constFind(key); cached != files_.constEnd() && QFileInfo::exists(*cached))
        return *cached;
    const auto bytes = png(character, outfit, kFileHeight);
    // png() has already logged the reason; a second line here would break the rule of one line per
    // failure.
    if (!bytes) return std::nullopt;
    const QString path = QDir(folder_).absoluteFilePath(fileName(character, outfit));
    const auto failed = [](const QString& why) {
        qDebug().noquote() << QStringLiteral("MascotSnapshot.file failed: ") + why;
        return std::nullopt;
    };
    // The call returns an error text on failure and nothing on success, so the path is remembered
    // only after a completed write.
    if (const auto error = platform::replaceFileAtomically(path, *bytes)) return failed(*error);
    files_.insert(key, path);
    return path;
}

}  // namespace zivo::buddy
