#pragma once

#include "app/base/async_latch.h"
#include "app/documents/storage_backend.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zivo::testing {

using namespace zivo::documents;

// The reminders document in memory. Writes can be held until the test lets
// them finish, or made to fail, to show how the store orders them.
class FakeStorageBackend final : public StorageBackend {
public:
    std::optional<QString> document;
    // Set: the document exists but cannot be read.
    std::optional<SaveFailure> readFailure;
    // Each copy kept aside: its name and the document it kept.
    std::vector<std::pair<QString, std::optional<QString>>> kept;
    std::optional<QString> held;
    bool failHeldWrites = false;
    std::vector<QString> writes;  // every write's text, in the order they started
    bool holdWrites = false;
    int failNextWrites = 0;  // each fails as a full disk would
    int running = 0;
    int mostRunningAtOnce = 0;

    QCoro::Task<std::optional<QString>> read() override {
        if (readFailure) throw StorageError(*readFailure);
        std::optional<QString> copy = document;  // co_return would move from the member
        co_return copy;
    }

    QCoro::Task<void> write(QString text) override {
        writes.push_back(text);
        ++running;
        mostRunningAtOnce = std::max(mostRunningAtOnce, running);
        if (holdWrites) {
            auto gate = std::make_shared<AsyncLatch>();
            gates_.push_back(gate);
            co_await gate->wait();
        }
        --running;
        if (failNextWrites > 0) {
            --failNextWrites;
            throw StorageError(fullDisk());
        }
        document = text;
    }

    QCoro::Task<QString> keepAside(QString kind, QString stamp) override {
        if (failNextWrites > 0) {
            --failNextWrites;
            throw StorageError(fullDisk());
        }
        QString name = QStringLiteral("zivo_data.json.") + kind + u'-' + stamp;
        kept.emplace_back(name, document);
        co_return name;
    }

    QCoro::Task<std::optional<QString>> readHeld() override {
        std::optional<QString> copy = held;
        co_return copy;
    }

    QCoro::Task<QString> writeHeld(QString text) override {
        if (failHeldWrites) throw StorageError(fullDisk());
        held = std::move(text);
        co_return QStringLiteral("/run/user/1000/Zivo/unsaved.json");
    }

    QCoro::Task<void> removeHeld() override {
        held.reset();
        co_return;
    }

    // Lets the oldest held write finish; false when none is held.
    bool finishOneWrite() {
        if (gates_.empty()) return false;
        auto gate = gates_.front();
        gates_.erase(gates_.begin());
        gate->open();
        return true;
    }

private:
    static SaveFailure fullDisk() {
        return SaveFailure{ENOSPC, QStringLiteral("/data/Zivo"),
                           QStringLiteral("cannot write /data/Zivo/zivo_data.json.x: No space left"), QString()};
    }

    std::vector<std::shared_ptr<AsyncLatch>> gates_;
};

}  // namespace zivo::testing
