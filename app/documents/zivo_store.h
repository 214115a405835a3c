#pragma once

#include "app/base/async_latch.h"
#include "app/base/clock.h"
#include "app/base/local_zone.h"
#include "app/documents/reminder_store.h"
#include "app/documents/save_failure.h"
#include "app/documents/settings_store.h"
#include "app/documents/storage_backend.h"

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
// in `saveState` with the reminders it carried, and tried again every
// `retryAfter` (and on every change) until one succeeds.
class ZivoStore {
public:
    static constexpr std::chrono::seconds kRetryAfter{5};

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

    // Reads the document again, once the writes queued so far are done, and
    // publishes what it holds, without saving. While changes are not on disk
    // the memory holds the newer state, and nothing is read.
    QCoro::Task<void> reload();
    // The document text of the current state: 2-space indent, keys
    // schemaVersion, savedAt, reminders, settings.
    QString exportJson() const;

    // Queues a write of the current state, naming the reminders the change
    // touched; completes when this write has, or fails with its StorageError.
    QCoro::Task<void> save(QStringList changedReminders = {});

private:
    void applyDocument(const std::optional<QString>& text);
    QCoro::Task<void> write(std::shared_ptr<AsyncLatch> previous, std::shared_ptr<AsyncLatch> mine, quint64 number,
                            QString text);
    void written(quint64 number);
    void notWritten(quint64 number, SaveFailure failure);
    void retry();

    std::unique_ptr<StorageBackend> backend_;
    std::shared_ptr<const Clock> clock_;
    std::optional<LocalZone> zone_;
    ReminderStore reminders_;
    SettingsStore settings_;
    std::shared_ptr<AsyncLatch> lastWrite_;
    Listenable<SaveState> saveState_{SaveState{}};
    // Each reminder changed since the document last reached the disk, with
    // the number of the write that carries its latest change.
    QHash<QString, quint64> changedReminders_;
    quint64 queuedWrites_ = 0;
    std::unique_ptr<QTimer> retryTimer_;
    // The document on disk could not be read: keep it aside before the first
    // write replaces it.
    bool keepUnreadable_ = false;
};

}  // namespace zivo::documents
