#include "app/documents/zivo_store.h"

#include "app/documents/file_storage_backend.h"

#include <QDebug>

namespace zivo::documents {

using reminders::Reminder;

namespace {

std::shared_ptr<AsyncLatch> openedLatch() {
    auto latch = std::make_shared<AsyncLatch>();
    latch->open();
    return latch;
}

}  // namespace

ZivoStore::ZivoStore(std::unique_ptr<StorageBackend> backend, std::shared_ptr<const Clock> clock, LocalZone zone)
    : backend_(backend ? std::move(backend) : FileStorageBackend::inDocuments()),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>(zone)),
      zone_(std::move(zone)),
      reminders_(*this),
      settings_(*this),
      lastWrite_(openedLatch()) {}

QCoro::Task<std::unique_ptr<ZivoStore>> ZivoStore::open(std::unique_ptr<StorageBackend> backend,
                                                        std::shared_ptr<const Clock> clock, LocalZone zone) {
    auto store = std::make_unique<ZivoStore>(std::move(backend), std::move(clock), std::move(zone));
    co_await store->reload();
    co_return store;
}

QCoro::Task<void> ZivoStore::reload() {
    // Reading while a write is queued would publish an older state than the
    // one about to be written.
    const std::shared_ptr<AsyncLatch> pending = lastWrite_;
    co_await pending->wait();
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
                    if (auto reminder = Reminder::fromJson(element, now, zone_, &error))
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

QCoro::Task<void> ZivoStore::save() {
    // The text is taken now, so each write carries the state of its own change.
    QString text = exportJson();
    auto previous = std::exchange(lastWrite_, std::make_shared<AsyncLatch>());
    return write(std::move(previous), lastWrite_, std::move(text));
}

QCoro::Task<void> ZivoStore::write(std::shared_ptr<AsyncLatch> previous, std::shared_ptr<AsyncLatch> mine,
                                   QString text) {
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
    } catch (...) {
        failure = std::current_exception();
    }
    mine->open();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zivo::documents
