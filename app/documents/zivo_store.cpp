#include "app/documents/zivo_store.h"

#include "app/documents/file_storage_backend.h"

#include <QDebug>
#include <QTimer>

namespace zivo::documents {

using reminders::Reminder;

namespace {

std::shared_ptr<AsyncLatch> openedLatch() {
    auto latch = std::make_shared<AsyncLatch>();
    latch->open();
    return latch;
}

}  // namespace

ZivoStore::ZivoStore(std::unique_ptr<StorageBackend> backend, std::shared_ptr<const Clock> clock,
                     std::optional<LocalZone> zone, std::chrono::milliseconds retryAfter)
    : backend_(backend ? std::move(backend) : FileStorageBackend::inDocuments()),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>(zone)),
      zone_(std::move(zone)),
      reminders_(*this),
      settings_(*this),
      lastWrite_(openedLatch()),
      retryTimer_(std::make_unique<QTimer>()) {
    retryTimer_->setSingleShot(true);
    retryTimer_->setInterval(retryAfter);
    QObject::connect(retryTimer_.get(), &QTimer::timeout, [this] { retry(); });
}

ZivoStore::~ZivoStore() = default;

QCoro::Task<std::unique_ptr<ZivoStore>> ZivoStore::open(std::unique_ptr<StorageBackend> backend,
                                                        std::shared_ptr<const Clock> clock,
                                                        std::optional<LocalZone> zone,
                                                        std::chrono::milliseconds retryAfter) {
    auto store = std::make_unique<ZivoStore>(std::move(backend), std::move(clock), std::move(zone), retryAfter);
    co_await store->reload();
    co_return store;
}

QCoro::Task<void> ZivoStore::reload() {
    // Reading while a write is queued would publish an older state than the
    // one about to be written.
    const std::shared_ptr<AsyncLatch> pending = lastWrite_;
    co_await pending->wait();
    // The document lacks what failed to reach it: reading it now would drop
    // the unsaved changes from memory too.
    if (saveState_.value().failure) co_return;
    const std::optional<QString> text = co_await backend_->read();
    applyDocument(text);
}

void ZivoStore::applyDocument(const std::optional<QString>& text) {
    QList<Reminder> reminders;
    BuddySettings settings;
    keepUnreadable_ = false;

    // An empty document is what a lost write leaves: it fails to parse and
    // is kept aside like any corrupt one, never taken for "no reminders yet".
    if (text) {
        Json document;
        bool parsed = true;
        try {
            document = Json::parse(text->toStdString());
        } catch (const Json::exception& error) {
            qWarning().noquote() << QStringLiteral("ZivoStore: corrupt store, starting fresh: ") +
                                        QString::fromUtf8(error.what());
            parsed = false;
            keepUnreadable_ = true;
        }

        if (parsed && document.is_object()) {
            const LocalDateTime now = clock_->now();
            const auto list = document.find("reminders");
            if (list != document.end() && list->is_array()) {
                for (const Json& element : *list) {
                    if (!element.is_object()) continue;
                    QString error;
                    if (auto reminder = Reminder::fromJson(element, now, zone(), &error))
                        reminders.append(*reminder);
                    else
                        qWarning().noquote() << QStringLiteral("ZivoStore: skipping bad reminder: ") + error;
                }
            }
            const auto stored = document.find("settings");
            if (stored != document.end() && stored->is_object()) {
                QString error;
                // Settings that do not decode are skipped like a bad reminder
                // record: the defaults stand in and the reason is logged.
                if (auto decoded = BuddySettings::fromJson(*stored, &error))
                    settings = *decoded;
                else
                    qWarning().noquote() << QStringLiteral("ZivoStore: skipping bad settings: ") + error;
            }
        }
    }

    reminders_.publish(std::move(reminders));
    settings_.publish(settings);
}

QString ZivoStore::exportJson() const {
    Json document = Json::object();
    document["schemaVersion"] = 1;
    document["savedAt"] = json::fromQString(clock_->now().toString());
    Json reminders = Json::array();
    for (const Reminder& reminder : reminders_.value()) reminders.push_back(reminder.toJson());
    document["reminders"] = std::move(reminders);
    document["settings"] = settings_.value().toJson();
    return QString::fromStdString(document.dump(2));
}

QCoro::Task<void> ZivoStore::save(QStringList changedReminders) {
    // The text is taken now, so each write carries the state of its own change.
    QString text = exportJson();
    const quint64 number = ++queuedWrites_;
    for (const QString& id : std::as_const(changedReminders)) changedReminders_.insert(id, number);
    auto previous = std::exchange(lastWrite_, std::make_shared<AsyncLatch>());
    return write(std::move(previous), lastWrite_, number, std::move(text));
}

QCoro::Task<void> ZivoStore::write(std::shared_ptr<AsyncLatch> previous, std::shared_ptr<AsyncLatch> mine,
                                   quint64 number, QString text) {
    // Waiting on the latch, not on the earlier write itself, lets a failed
    // write pass without stopping this one.
    co_await previous->wait();
    std::exception_ptr failure;
    try {
        if (keepUnreadable_) {
            co_await backend_->keepUnreadable();
            keepUnreadable_ = false;
        }
        co_await backend_->write(std::move(text));
    } catch (const StorageError& error) {
        failure = std::current_exception();
        notWritten(number, error.failure());
    } catch (const std::exception& error) {
        failure = std::current_exception();
        notWritten(number, SaveFailure{0, QString(), QString::fromUtf8(error.what())});
    }
    if (!failure) written(number);
    mine->open();
    if (failure) std::rethrow_exception(failure);
}

void ZivoStore::written(quint64 number) {
    // The document is written whole: this write carried every change up to it.
    changedReminders_.removeIf([number](const auto& entry) { return entry.value() <= number; });
    if (!saveState_.value().failure) return;
    retryTimer_->stop();
    qInfo().noquote() << QStringLiteral("Zivo: reminders and settings are saved again");
    saveState_.set(SaveState{});
}

void ZivoStore::notWritten(quint64 number, SaveFailure failure) {
    SaveState state = saveState_.value();
    // Logged once for each cause, not on every try while it lasts; the
    // message itself names a new temporary file each time.
    const bool sameCause =
        state.failure && state.failure->code == failure.code && state.failure->folder == failure.folder;
    if (!sameCause) {
        qWarning().noquote() << QStringLiteral("Zivo: saving reminders and settings failed: ") + failure.message;
        state.failure = std::move(failure);
    }
    for (auto it = changedReminders_.cbegin(); it != changedReminders_.cend(); ++it)
        if (it.value() <= number) state.unsavedReminders.insert(it.key());
    if (state != saveState_.value()) saveState_.set(std::move(state));
    if (!retryTimer_->isActive()) retryTimer_->start();
}

void ZivoStore::retry() {
    if (!saveState_.value().failure) return;
    // A failure is logged and kept in saveState by the write itself.
    [](ZivoStore& store) -> QCoro::Task<void> {
        try {
            co_await store.save();
        } catch (const std::exception&) {
        }
    }(*this);
}

}  // namespace zivo::documents
