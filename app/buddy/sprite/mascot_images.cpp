/*
 * Loads the mascot's bitmaps and optional rig, then publishes them as one immutable set. A load
 * reads the asset bytes on the calling thread, decodes them on the global pool, and lets the last
 * task to finish complete the promise; continuations on the application object's thread then
 * record success or failure. The published set, the running load, the time of the last failure and
 * the two overrides live in one process-wide state that the pool tasks do not touch.
 */
#include "app/buddy/sprite/mascot_images.h"

#include "app/base/clock.h"
#include "app/buddy/sprite/boy_frame.h"
#include "engine/asset_bundle.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zivo::buddy {
namespace {

const QString kPackageFolder = QStringLiteral("packages/zivo_reminders/assets/mascot/boy/");
const QString kLocalFolder = QStringLiteral("assets/mascot/boy/");
const QString kRigPrefix = QStringLiteral("rig/");
constexpr auto kRetryDelay = std::chrono::seconds(5);

// No lock guards these fields: the continuations write them on the application object's thread, so
// callers belong on that thread too.
struct LoaderState {
    Listenable<MascotImages::Loaded> loaded{nullptr};
    std::optional<QFuture<MascotImages::Loaded>> inFlight;
    std::optional<Instant> lastFailure;
    engine::AssetBundle* bundle = nullptr;
    const Clock* clock = nullptr;
};

LoaderState& state() {
    static LoaderState s;
    return s;
}

engine::AssetBundle& bundle() {
    return state().bundle ? *state().bundle : engine::AssetBundle::root();
}

Instant now() {
    static const SystemClock system;
    return (state().clock ? state().clock : &system)->nowInstant();
}

// One image to decode: read on the calling thread, decoded on the pool.
struct Entry {
    QString name;
    QString key;
    QByteArray bytes;
    QImage image;
    std::shared_ptr<const RigPartImage> part;  // rig images only
};

// One load's decoding: every entry on the pool at once; the last one to
// finish builds the set or reports the first failure.
struct Decoding {
    std::vector<Entry> entries;
    std::shared_ptr<const RigData> rig;
    std::atomic<int> left{0};
    std::mutex failureLock;
    QString failure;
    QPromise<MascotImages::Loaded> promise;

    // Runs on a pool thread and touches only its own entry, except for the locked failure text and
    // the atomic counter. The encoded bytes are dropped as soon as they are decoded, to keep peak
    // memory down.
    void decode(Entry& entry) {
        entry.image = QImage::fromData(entry.bytes);
        entry.bytes = QByteArray();
        if (entry.image.isNull()) {
            const std::lock_guard lock(failureLock);
            if (failure.isEmpty()) failure = QStringLiteral("cannot decode ") + entry.key;
        } else if (entry.name.startsWith(kRigPrefix)) {
            entry.part = std::make_shared<const RigPartImage>(entry.image);
        }
        // fetch_sub returns the value before the subtraction, so with three entries the tasks see
        // 3, 2 and 1, and only the one that sees 1 finishes. A failed decode must count down as
        // well, or the future would never complete.
        if (left.fetch_sub(1) == 1) finish();
    }

    // Reads the failure without the lock because no task is still able to write it: either every
    // task has counted down or none was started.
    void finish() {
        if (!failure.isEmpty()) {
            promise.setException(std::make_exception_ptr(std::runtime_error(failure.toStdString())));
        } else {
            QHash<QString, QImage> images;
            QHash<QString, std::shared_ptr<const RigPartImage>> parts;
            for (auto& entry : entries) {
                // The rig looks parts up without their prefix, so "rig/arm" would be stored here
                // as "arm", while the plain image keeps its full name.
                if (entry.part) parts.insert(entry.name.mid(kRigPrefix.size()), entry.part);
                images.insert(entry.name, std::move(entry.image));
            }
            promise.addResult(std::make_shared<const MascotImages>(std::move(images), std::move(parts), rig));
        }
        promise.finish();
    }
};

// A missing or unparsable document gives null rather than an error, so the load goes on without a
// rig.
std::shared_ptr<const RigData> readRig() {
    auto text = bundle().load(MascotImages::kRigPackageKey);
    if (!text) text = bundle().load(MascotImages::kRigLocalKey);
    auto parsed = text ? RigData::parse(*text) : RigParseResult{std::nullopt, QStringLiteral("rig document not found")};
    if (!parsed.rig) {
        qDebug().noquote() << QStringLiteral("MascotImages: no rig (") + parsed.error + QLatin1Char(')');
        return nullptr;
    }
    return std::make_shared<const RigData>(std::move(*parsed.rig));
}

// Reads every asset and starts decoding them; the future of the built set.
QFuture<MascotImages::Loaded> startLoad() {
    auto decoding = std::make_shared<Decoding>();
    decoding->promise.start();
    decoding->rig = readRig();
    QStringList names = MascotImages::names();
    // Once a rig is accepted, its images are as mandatory as the frames: one that cannot be found
    // or decoded fails the whole load.
    if (decoding->rig)
        for (const auto& image : decoding->rig->imageNames) names << kRigPrefix + image;
    for (const auto& name : names) {
        QString key = MascotImages::packageKey(name);
        auto bytes = bundle().load(key);
        if (!bytes) {
            key = MascotImages::localKey(name);
            bytes = bundle().load(key);
        }
        if (!bytes) {
            decoding->failure = QStringLiteral("asset not found: ") + MascotImages::localKey(name);
            // No task has been started yet, so the promise can be failed directly from this
            // thread.
            decoding->finish();
            return decoding->promise.future();
        }
        decoding->entries.push_back(Entry{name, key, std::move(*bytes), {}, nullptr});
    }
    // The counter must hold the full number before the first task starts, since a quick task may
    // count down at once. The entries must also be complete by now: the tasks hold references into
    // the vector, which another push_back could move.
    decoding->left = static_cast<int>(decoding->entries.size());
    // With nothing to decode, no task would ever reach finish().
    if (decoding->entries.empty()) decoding->finish();
    for (auto& entry : decoding->entries)
        QThreadPool::globalInstance()->start([decoding, &entry] { decoding->decode(entry); });
    return decoding->promise.future();
}

}  // namespace

// Globals of one source file are initialised in order of definition, so the folder constants must
// stay above these two keys.
const QString MascotImages::kRigPackageKey = kPackageFolder + QStringLiteral("rig/rig.json");
const QString MascotImages::kRigLocalKey = kLocalFolder + QStringLiteral("rig/rig.json");

MascotImages::MascotImages(QHash<QString, QImage> images, QHash<QString, std::shared_ptr<const RigPartImage>> parts,
                           std::shared_ptr<const RigData> rig)
    : images_(std::move(images)), parts_(std::move(parts)), rig_(std::move(rig)) {}

// The pointer refers into this set's own map and is valid only while the caller keeps the set
// alive.
const QImage* MascotImages::operator[](const QString& name) const {
    const auto found = images_.constFind(name);
    return found == images_.cend() ? nullptr : &*found;
}

const RigPartImage* MascotImages::part(const QString& name) const {
    const auto found = parts_.constFind(name);
    return found == parts_.cend() ? nullptr : found->get();
}

QString MascotImages::packageKey(const QString& name) {
    return kPackageFolder + name + QStringLiteral(".png");
}
QString MascotImages::localKey(const QString& name) {
    return kLocalFolder + name + QStringLiteral(".png");
}

QStringList MascotImages::names() {
    return boyImageNames();
}

Listenable<MascotImages::Loaded>& MascotImages::loaded() {
    return state().loaded;
}

// Does not look at the retry delay; only ensureLoading() does, so calling this directly after a
// failure tries again at once.
QFuture<MascotImages::Loaded> MascotImages::load() {
    auto& s = state();
    if (s.loaded.value()) return QtFuture::makeReadyFuture(s.loaded.value());
    if (s.inFlight) return *s.inFlight;
    QObject* gui = QCoreApplication::instance();
    auto published = startLoad()
                         .then(gui,
                               [](Loaded images) {
                                   state().lastFailure.reset();
                                   state().loaded.set(images);
                                   return images;
                               })
                         .onFailed(gui, [](const std::exception& error) -> Loaded {
                             // Stamps the time that ensureLoading() measures from and forgets the
                             // future, so that a later call can start afresh.
                             state().lastFailure = now();
                             state().inFlight.reset();
                             qDebug().noquote() << QStringLiteral("MascotImages.load failed (will retry): ") +
                                                       QString::fromStdString(error.what());
                             // Rethrown so that whoever holds the shared future sees the failure
                             // too.
                             throw;
                         });
    // A load that failed before decoding has run its failure steps already;
    // keeping its future would block every later attempt.
    if (!published.isFinished() || s.loaded.value()) s.inFlight = published;
    return published;
}

void MascotImages::ensureLoading() {
    const auto& s = state();
    if (s.loaded.value() || s.inFlight) return;
    // After a failure at 10 s, a call at 14 s returns here, while one at 15 s starts a load
    // because 5 < 5 is false.
    if (s.lastFailure && now() - *s.lastFailure < kRetryDelay) return;
    load();
}

// The pointer is not owned and must outlive its use; null goes back to the root bundle.
void MascotImages::useBundle(engine::AssetBundle* bundle) {
    state().bundle = bundle;
}
void MascotImages::useClock(const Clock* clock) {
    state().clock = clock;
}

void MascotImages::resetForTesting() {
    auto& s = state();
    s.loaded.set(nullptr);
    s.inFlight.reset();
    s.lastFailure.reset();
    s.bundle = nullptr;
    s.clock = nullptr;
}

}  // namespace zivo::buddy
