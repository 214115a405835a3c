#include "app/documents/zivo_store.h"

#include "app/documents/document_salvage.h"
#include "app/documents/file_storage_backend.h"
#include "app/documents/held_changes.h"

#include <QDebug>
#include <QFileInfo>
#include <QTimer>

namespace zivo::documents {

using reminders::Reminder;

namespace {

std::shared_ptr<AsyncLatch> openedLatch() {
    auto latch = std::make_shared<AsyncLatch>();
    latch->open();
    return latch;
}

// The members of `stored` that `known` lacks: what this build does not know.
Json unknownMembers(const Json& stored, const Json& known) {
    Json unknown = Json::object();
    for (const auto& [key, value] : stored.items())
        if (!known.contains(key)) unknown[key] = value;
    return unknown;
}

Json withMembers(Json known, const Json& unknown) {
    for (const auto& [key, value] : unknown.items())
        if (!known.contains(key)) known[key] = value;
    return known;
}

// "20261218-093000": copies kept aside sort by it.
QString stamp(const LocalDateTime& at) {
    return QString::asprintf("%04d%02d%02d-%02d%02d%02d", at.year(), at.month(), at.day(), at.hour(), at.minute(),
                             at.second());
}

QString changesCount(int count) {
    return count == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(count);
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
    co_await store->load();
    co_return store;
}

QCoro::Task<void> ZivoStore::load() {
    try {
        const std::optional<QString> text = co_await backend_->read();
        applyDocument(text, true);
    } catch (const StorageError& error) {
        // Nothing is written over a document that could not be read: what it
        // holds is unknown, and a write would replace it.
        unreadable_ = error.failure();
        qWarning().noquote() << QStringLiteral("Zivo: the reminders document cannot be read: ") +
                                    error.failure().message;
        applyDocument(std::nullopt, true);
        saveState_.set(SaveState{unreadable_, {}});
    }
    if (const std::optional<QString> held = co_await backend_->readHeld()) applyHeld(*held);
    // What came back is written at once, the damaged document kept aside
    // first; a failure shows in saveState and is tried again.
    if ((keepAsKind_ == u"damaged" || heldApplied_) && !unreadable_) {
        try {
            co_await save();
        } catch (const StorageError&) {
        }
    } else if (heldApplied_) {
        saveState_.set(SaveState{unreadable_, unsavedChanges(onDisk_, memory())});
    }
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
    applyDocument(text, false);
}

void ZivoStore::applyDocument(const std::optional<QString>& text, bool atStart) {
    QList<Reminder> reminders;
    BuddySettings settings;
    unknown_ = Unknown{};
    // A newer document found at start is still kept before the first write.
    const QString pendingVersion = !atStart && keepAsKind_.startsWith(u"version-") ? keepAsKind_ : QString();
    keepAsKind_.clear();
    recovered_ = 0;

    if (text) {
        const std::string bytes = text->toStdString();
        Json document = Json::parse(bytes, nullptr, false);
        // An empty document is what a lost write leaves: it is damaged like
        // any other that does not parse, never taken for "no reminders yet".
        if (document.is_discarded()) {
            keepAsKind_ = QStringLiteral("damaged");
            document = salvageDocument(bytes);
            qWarning().noquote() << QStringLiteral("ZivoStore: damaged document, recovering what can be read");
        }
        if (document.is_object()) {
            const auto version = document.find("schemaVersion");
            const bool newer = version != document.end() && version->is_number() && *version > kSchemaVersion;
            if (newer) {
                unknown_.schemaVersion = version->get<int>();
                // Once a run: what this Zivo wrote back is that document with its changes.
                if (keepAsKind_.isEmpty() && atStart)
                    keepAsKind_ = QStringLiteral("version-%1").arg(unknown_.schemaVersion);
            }
            const LocalDateTime now = clock_->now();
            const auto list = document.find("reminders");
            if (list != document.end() && list->is_array()) {
                for (const Json& element : *list) {
                    if (!element.is_object()) continue;
                    QString error;
                    if (auto reminder = Reminder::fromJson(element, now, zone(), &error)) {
                        unknown_.reminders.insert(reminder->id(), unknownMembers(element, reminder->toJson()));
                        reminders.append(*reminder);
                    } else {
                        qWarning().noquote() << QStringLiteral("ZivoStore: skipping bad reminder: ") + error;
                        // A newer Zivo's record is its own: written back as read.
                        if (newer) unknown_.unreadReminders.push_back(element);
                    }
                }
            }
            const auto stored = document.find("settings");
            if (stored != document.end() && stored->is_object()) {
                QString error;
                // Settings that do not decode are skipped like a bad reminder
                // record: the defaults stand in and the reason is logged.
                if (auto decoded = BuddySettings::fromJson(*stored, &error)) {
                    settings = *decoded;
                    unknown_.settings = unknownMembers(*stored, settings.toJson());
                } else {
                    qWarning().noquote() << QStringLiteral("ZivoStore: skipping bad settings: ") + error;
                }
            }
            Json known = Json::object();
            for (const char* key : {"schemaVersion", "savedAt", "reminders", "settings"}) known[key] = nullptr;
            unknown_.document = unknownMembers(document, known);
        }
        if (keepAsKind_ == u"damaged") recovered_ = reminders.size();
    }
    if (keepAsKind_.isEmpty()) keepAsKind_ = pendingVersion;

    onDisk_ = DocumentState{reminders, settings};
    reminders_.publish(std::move(reminders));
    settings_.publish(settings);
}

void ZivoStore::applyHeld(const QString& text) {
    const std::optional<HeldChanges> held = HeldChanges::fromText(text);
    if (!held || held->isEmpty()) return;
    const LocalDateTime now = clock_->now();
    QList<Reminder> list = reminders_.value();
    list.removeIf([&](const Reminder& r) { return held->deleted.contains(r.id()); });
    for (const Json& record : held->reminders) {
        std::optional<Reminder> reminder = Reminder::fromJson(record, now, zone());
        if (!reminder) continue;
        unknown_.reminders.insert(reminder->id(), unknownMembers(record, reminder->toJson()));
        list.removeIf([&](const Reminder& r) { return r.id() == reminder->id(); });
        list.append(*reminder);
    }
    BuddySettings settings = settings_.value();
    if (!held->settings.empty()) {
        if (auto merged = BuddySettings::fromJson(withMembers(held->settings, settings.toJson()))) settings = *merged;
    }
    heldApplied_ = true;
    reminders_.publish(std::move(list));
    settings_.publish(settings);
    qInfo().noquote() << QStringLiteral("Zivo: applied %1 held at the last end").arg(changesCount(held->size()));
    tell(QStringLiteral("Zivo brought back %1 it couldn’t save when it last ended.").arg(changesCount(held->size())));
}

Json ZivoStore::reminderRecord(const Reminder& reminder) const {
    return withMembers(reminder.toJson(), unknown_.reminders.value(reminder.id(), Json::object()));
}

DocumentState ZivoStore::memory() const {
    return DocumentState{reminders_.value(), settings_.value()};
}

void ZivoStore::tell(const QString& notice) {
    QStringList notices = notices_.value();
    notices.append(notice);
    notices_.set(std::move(notices));
}

QString ZivoStore::exportJson() const {
    Json document = Json::object();
    document["schemaVersion"] = unknown_.schemaVersion;
    document["savedAt"] = json::fromQString(clock_->now().toString());
    Json reminders = Json::array();
    for (const Reminder& reminder : reminders_.value()) reminders.push_back(reminderRecord(reminder));
    for (const Json& unread : unknown_.unreadReminders) reminders.push_back(unread);
    document["reminders"] = std::move(reminders);
    document["settings"] = withMembers(settings_.value().toJson(), unknown_.settings);
    return QString::fromStdString(withMembers(std::move(document), unknown_.document).dump(2));
}

QCoro::Task<void> ZivoStore::save() {
    // The text is taken now, so each write carries the state of its own change.
    QString text = exportJson();
    auto previous = std::exchange(lastWrite_, std::make_shared<AsyncLatch>());
    return write(std::move(previous), lastWrite_, std::move(text), memory());
}

QCoro::Task<void> ZivoStore::write(std::shared_ptr<AsyncLatch> previous, std::shared_ptr<AsyncLatch> mine, QString text,
                                   DocumentState state) {
    // Waiting on the latch, not on the earlier write itself, lets a failed
    // write pass without stopping this one.
    co_await previous->wait();
    std::exception_ptr failure;
    try {
        if (unreadable_) throw StorageError(*unreadable_);
        if (!keepAsKind_.isEmpty()) {
            const QString kind = keepAsKind_;
            const QString kept = co_await backend_->keepAside(kind, stamp(clock_->now()));
            keepAsKind_.clear();
            qInfo().noquote() << QStringLiteral("Zivo: kept the reminders document as it was in ") + kept;
            if (kind == u"damaged") {
                tell(QStringLiteral("Your reminders file was damaged. Zivo kept it as %1 and brought back %2.")
                         .arg(QFileInfo(kept).fileName(), recovered_ == 1
                                                              ? QStringLiteral("1 reminder")
                                                              : QStringLiteral("%1 reminders").arg(recovered_)));
            }
        }
        co_await backend_->write(std::move(text));
    } catch (const StorageError& error) {
        failure = std::current_exception();
        notWritten(error.failure());
    } catch (const std::exception& error) {
        failure = std::current_exception();
        notWritten(SaveFailure{0, QString(), QString::fromUtf8(error.what()), QString()});
    }
    if (!failure) written(std::move(state));
    mine->open();
    if (failure) std::rethrow_exception(failure);
}

void ZivoStore::written(DocumentState state) {
    onDisk_ = std::move(state);
    if (heldApplied_) {
        // The changes held at the last end are in the document now.
        heldApplied_ = false;
        [](StorageBackend& backend) -> QCoro::Task<void> { co_await backend.removeHeld(); }(*backend_);
    }
    if (!saveState_.value().failure) return;
    retryTimer_->stop();
    qInfo().noquote() << QStringLiteral("Zivo: reminders and settings are saved again");
    saveState_.set(SaveState{});
}

void ZivoStore::notWritten(SaveFailure failure) {
    SaveState state = saveState_.value();
    // Logged once for each cause, not on every try while it lasts; the
    // message itself names a new temporary file each time.
    const bool sameCause =
        state.failure && state.failure->code == failure.code && state.failure->folder == failure.folder;
    if (!sameCause) {
        if (!failure.unreadable())
            qWarning().noquote() << QStringLiteral("Zivo: saving reminders and settings failed: ") + failure.message;
        state.failure = std::move(failure);
    }
    state.changes = unsavedChanges(onDisk_, memory());
    if (state != saveState_.value()) saveState_.set(std::move(state));
    // A document that cannot be read stays so until the user mends it.
    if (!unreadable_ && !retryTimer_->isActive()) retryTimer_->start();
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

QCoro::Task<void> ZivoStore::lastSave() {
    const std::shared_ptr<AsyncLatch> pending = lastWrite_;
    co_await pending->wait();
    if (!saveState_.value().failure) co_return;
    if (!unreadable_) {
        try {
            co_await save();
            co_return;
        } catch (const std::exception&) {
        }
    }
    const HeldChanges held =
        HeldChanges::between(onDisk_, memory(), [this](const Reminder& reminder) { return reminderRecord(reminder); });
    if (held.isEmpty()) co_return;
    try {
        const QString where = co_await backend_->writeHeld(held.toText());
        qWarning().noquote() << QStringLiteral(
                                    "Zivo: %1 the reminders document could not take kept in %2 for the next start")
                                    .arg(changesCount(held.size()), where);
    } catch (const StorageError& error) {
        qWarning().noquote() << QStringLiteral("Zivo: %1 could not be kept for the next start: %2")
                                    .arg(changesCount(held.size()), error.failure().message);
    }
}

}  // namespace zivo::documents
