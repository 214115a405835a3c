#pragma once

#include "app/base/async_latch.h"
#include "app/base/clock.h"
#include "app/base/local_zone.h"
#include "app/documents/reminder_store.h"
#include "app/documents/save_failure.h"
#include "app/documents/settings_store.h"
#include "app/documents/storage_backend.h"
#include "app/documents/unsaved_change.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace zivo::documents {

// The single owner of the reminders and the buddy settings, kept together in
// the reminders document. Every change publishes first and then writes the
// whole document; writes run one at a time in the order of the changes, and a
// failed write does not stop the later ones. A failed write is logged, kept
// in `saveState` with the changes the disk lacks, and tried again every
// `retryAfter` (and on every change) until one succeeds. Nothing the user
// wrote is given up: a document that does not parse is kept aside and what
// can still be read of it is recovered; one that cannot be opened is never
// written over; members this build does not know are written back; and
// changes still unsaved at the end are held for the next start.
class ZivoStore {
public:
    static constexpr std::chrono::seconds kRetryAfter{5};
    // The document's form this build writes.
    static constexpr int kSchemaVersion = 1;

    // A ready store with the document loaded. Without a backend it uses the
    // default file in the documents folder; without a clock, the system's;
    // without a zone, the system's as it is at each use, so that the stored
    // wall times mean the time where the user is now.
    // The app keeps one writer per document: the host is single-instance and
    // opens it once. A second process writing too would not lose the file (each
    // write is whole) but the last write would drop the other's changes.
    static QCoro::Task<std::unique_ptr<ZivoStore>> open(std::unique_ptr<StorageBackend> backend = nullptr,
                                                        std::shared_ptr<const Clock> clock = nullptr,
                                                        std::optional<LocalZone> zone = std::nullopt,
                                                        std::chrono::milliseconds retryAfter = kRetryAfter);

    ZivoStore(std::unique_ptr<StorageBackend> backend, std::shared_ptr<const Clock> clock,
              std::optional<LocalZone> zone, std::chrono::milliseconds retryAfter = kRetryAfter);
    ~ZivoStore();
    ZivoStore(const ZivoStore&) = delete;
    ZivoStore& operator=(const ZivoStore&) = delete;

    ReminderStore& reminders() { return reminders_; }
    SettingsStore& settings() { return settings_; }
    const Clock& clock() const { return *clock_; }
    const LocalZone& zone() const { return zoneOrSystem(zone_); }
    // What is not on disk yet, and why; told on every change of it.
    Listenable<SaveState>& saveState() { return saveState_; }
    // What the start found and did about it, one sentence each: a damaged
    // document kept aside and what came back from it, changes held at the
    // last end applied.
    Listenable<QStringList>& notices() { return notices_; }

    // Reads the document again, once the writes queued so far are done, and
    // publishes what it holds, without saving. While changes are not on disk
    // the memory holds the newer state, and nothing is read.
    QCoro::Task<void> reload();
    // The document text of the current state: 2-space indent, keys
    // schemaVersion, savedAt, reminders, settings, then the members of the
    // document read that this build does not know.
    QString exportJson() const;

    // Queues a write of the current state; completes when this write has, or
    // fails with its StorageError.
    QCoro::Task<void> save();
    // The save at the end: once the queued writes are done, what is still not
    // on disk is written once more, and what that cannot write is held for
    // the next start. Never fails.
    QCoro::Task<void> lastSave();

private:
    struct Unknown {
        int schemaVersion = kSchemaVersion;
        Json document = Json::object();
        Json settings = Json::object();
        QHash<QString, Json> reminders;
        // Records of a newer document that this build cannot read.
        Json unreadReminders = Json::array();
    };

    QCoro::Task<void> load();
    // At start a newer document is kept aside before the first write.
    void applyDocument(const std::optional<QString>& text, bool atStart);
    void applyHeld(const QString& text);
    Json reminderRecord(const reminders::Reminder& reminder) const;
    DocumentState memory() const;
    void tell(const QString& notice);
    QCoro::Task<void> write(std::shared_ptr<AsyncLatch> previous, std::shared_ptr<AsyncLatch> mine, QString text,
                            DocumentState state);
    void written(DocumentState state);
    void notWritten(SaveFailure failure);
    void retry();

    std::unique_ptr<StorageBackend> backend_;
    std::shared_ptr<const Clock> clock_;
    std::optional<LocalZone> zone_;
    ReminderStore reminders_;
    SettingsStore settings_;
    std::shared_ptr<AsyncLatch> lastWrite_;
    Listenable<SaveState> saveState_{SaveState{}};
    Listenable<QStringList> notices_{QStringList{}};
    std::unique_ptr<QTimer> retryTimer_;
    // What the document holds as last read or written.
    DocumentState onDisk_;
    Unknown unknown_;
    // The document on disk must be kept aside before the first write
    // replaces it: "damaged" or "version-<n>".
    QString keepAsKind_;
    // How many reminders came back from a damaged document.
    qsizetype recovered_ = 0;
    // The document could not be opened: it is never written over.
    std::optional<SaveFailure> unreadable_;
    // Changes from the last end were applied and are not yet in the document.
    bool heldApplied_ = false;
};

}  // namespace zivo::documents
