#pragma once

#include "platform/launch_agent/child_process.h"
#include "platform/launch_agent/process_runner.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace zivo::platform {

// Children that never run: each start gets the next process id, and what
// happens to each child is written down for the test.
class FakeChildLauncher final : public ChildLauncher {
public:
    struct Record {
        QString program;
        QString folder;
        std::vector<std::pair<QString, QString>> environment;
        QString outputLog;
        qint64 pid = 0;
        bool stopped = false;
        bool terminated = false;  // by terminateAndRelease
        bool ended = false;       // by itself
        std::function<void()> whenEnded{};
    };

    std::vector<std::shared_ptr<Record>> started;
    qint64 nextPid = 4000;
    bool failToStart = false;
    // Every child ends by itself as soon as the event loop runs.
    bool endAtOnce = false;
    // Told of each start and each stop, termination or end (the record says
    // which).
    std::function<void(const Record&)> onChange;

    // The child ends by itself, as a crash or the kill signal would end it.
    void end(Record& record) { endRecord(record, onChange); }

    std::unique_ptr<ChildProcess> start(const QString& program, const QString& folder,
                                        const std::vector<std::pair<QString, QString>>& environment,
                                        const QString& outputLog) override {
        if (failToStart) throw ProcessFailure("cannot start " + program.toStdString());
        auto record = std::make_shared<Record>(Record{program, folder, environment, outputLog, nextPid++});
        started.push_back(record);
        if (onChange) onChange(*record);
        if (endAtOnce) {
            QTimer::singleShot(0, [weak = std::weak_ptr<Record>(record), told = onChange] {
                if (const auto ending = weak.lock()) endRecord(*ending, told);
            });
        }
        return std::make_unique<Child>(record, onChange);
    }

private:
    static void endRecord(Record& record, const std::function<void(const Record&)>& onChange) {
        if (record.stopped || record.terminated || record.ended) return;
        record.ended = true;
        if (onChange) onChange(record);
        if (record.whenEnded) std::exchange(record.whenEnded, nullptr)();
    }

    class Child final : public ChildProcess {
    public:
        Child(std::shared_ptr<Record> record, std::function<void(const Record&)> onChange)
            : record_(std::move(record)), onChange_(std::move(onChange)) {}
        qint64 pid() const override { return record_->pid; }
        QCoro::Task<void> stop(std::chrono::milliseconds) override {
            record_->stopped = true;
            record_->whenEnded = nullptr;
            if (onChange_) onChange_(*record_);
            co_return;
        }
        void terminateAndRelease() override {
            record_->terminated = true;
            record_->whenEnded = nullptr;
            if (onChange_) onChange_(*record_);
        }
        void whenEnded(std::function<void()> ended) override { record_->whenEnded = std::move(ended); }

    private:
        std::shared_ptr<Record> record_;
        std::function<void(const Record&)> onChange_;
    };
};

}  // namespace zivo::platform
