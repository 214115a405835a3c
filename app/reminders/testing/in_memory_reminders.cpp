/*
 * Wires the real store, gateway and scheduler to in-memory replacements for storage, notifications
 * and timers that share one settable clock, so reminders can be run through time without waiting.
 * The storage backend holds the document as a string and reports to the write counter and failure
 * setting kept by the owning object.
 */
#include "app/reminders/testing/in_memory_reminders.h"

#include "app/documents/storage_backend.h"

#include <QDateTime>

namespace zivo::testing {
namespace {

class DocumentInMemory final : public documents::StorageBackend {
public:
    // Both are references to the owner's members, so a failure set later applies from the next
    // write on; the owner has to outlive the backend.
    DocumentInMemory(int& writes, const std::optional<documents::SaveFailure>& failure)
        : writes_(writes), failure_(failure) {}
    QCoro::Task<std::optional<QString>> read() override {
        std::optional<QString> copy = document_;
        co_return copy;
    }
    QCoro::Task<void> write(QString text) override {
        // A failing write leaves the counter and the held document as they were.
        if (failure_) throw documents::StorageError(*failure_);
        ++writes_;
        document_ = std::move(text);
        co_return;
    }
    QCoro::Task<QString> keepAside(QString kind, QString) override { co_return kind; }
    QCoro::Task<std::optional<QString>> readHeld() override { co_return std::nullopt; }
    QCoro::Task<QString> writeHeld(QString) override { co_return QString(); }
    QCoro::Task<void> removeHeld() override { co_return; }

private:
    int& writes_;
    const std::optional<documents::SaveFailure>& failure_;
    std::optional<QString> document_;
};

}  // namespace

InMemoryReminders::InMemoryReminders(std::shared_ptr<FixedClock> clock, LocalZone zone)
    : clock_(std::move(clock)),
      store_(std::make_unique<documents::ZivoStore>(std::make_unique<DocumentInMemory>(writes_, failWrites_), clock_,
                                                    std::move(zone))),
      plugin_([this] {
          // The cast cuts off what is under a millisecond: 1500 microseconds become 1 ms.
          const auto ms =
              std::chrono::duration_cast<std::chrono::milliseconds>(clock_->nowInstant().time_since_epoch());
          return QDateTime::fromMSecsSinceEpoch(ms.count());
      }),
      gateway_(std::make_unique<reminders::LocalNotificationsGateway>(plugin_)),
      timers_({[this] { return clock_->nowInstant().time_since_epoch(); },
               [this](std::chrono::microseconds time) { clock_->set(Instant{time}); }}),
      scheduler_(std::make_unique<reminders::ZivoScheduler>(*store_, *gateway_, &timers_)) {}

InMemoryReminders::~InMemoryReminders() = default;

QCoro::Task<void> InMemoryReminders::seed(QList<reminders::Reminder> reminders) {
    co_await store_->reminders().upsertAll(reminders);
}

}  // namespace zivo::testing
