/*
 * Keeps one text in a public field, so a test can set or inspect the document without going
 * through the tasks. The held copy is not kept: readHeld answers nullopt even after writeHeld.
 */
#pragma once

#include "app/documents/storage_backend.h"

namespace zivo::delivery::testing {

// The reminders document in memory.
class InMemoryStorage final : public documents::StorageBackend {
public:
    QCoro::Task<std::optional<QString>> read() override { co_return document; }
    QCoro::Task<void> write(QString text) override {
        document = std::move(text);
        co_return;
    }
    QCoro::Task<QString> keepAside(QString kind, QString) override { co_return kind; }
    QCoro::Task<std::optional<QString>> readHeld() override { co_return std::nullopt; }
    QCoro::Task<QString> writeHeld(QString) override { co_return QString(); }
    QCoro::Task<void> removeHeld() override { co_return; }

    // nullopt until it is set or first written.
    std::optional<QString> document;
};

}  // namespace zivo::delivery::testing
