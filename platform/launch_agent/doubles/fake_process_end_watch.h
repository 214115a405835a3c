/*
 * Lets a test decide when a watched process ends: each watch is a row in a table shared with the
 * handle given out, and dropping the handle erases the row.
 */
#pragma once

#include "platform/launch_agent/process_end_watch.h"

#include <map>
#include <memory>

namespace zivo::platform {

// Ends only when the test says so: `end(pid)` tells every watch of that
// process still held.
class FakeProcessEndWatch final : public ProcessEndWatch {
public:
    std::unique_ptr<Watching> watch(qint64 pid, std::function<void()> ended) override {
        auto told = std::make_shared<std::function<void()>>(std::move(ended));
        watched_->emplace(++next_, Entry{pid, told});
        return std::make_unique<Held>(watched_, next_);
    }

    // Whether some held watch waits for `pid`.
    bool watching(qint64 pid) const {
        // A row stays after `end` has told it, until its handle goes, so this can still answer
        // true then.
        for (const auto& [id, entry] : *watched_) {
            if (entry.pid == pid) return true;
        }
        return false;
    }

    void end(qint64 pid) {
        // Gathered before any call: a callback may drop its handle, which erases a row and would
        // upset a loop over the table.
        std::vector<std::shared_ptr<std::function<void()>>> told;
        for (const auto& [id, entry] : *watched_) {
            if (entry.pid == pid) told.push_back(entry.ended);
        }
        for (const auto& ended : told) {
            // Emptied before the call, so a second `end` for the same pid does not tell it again.
            if (*ended) std::exchange(*ended, nullptr)();
        }
    }

private:
    struct Entry {
        qint64 pid;
        std::shared_ptr<std::function<void()>> ended;
    };
    using Table = std::map<int, Entry>;

    class Held final : public Watching {
    public:
        Held(std::shared_ptr<Table> table, int id) : table_(std::move(table)), id_(id) {}
        ~Held() override { table_->erase(id_); }

    private:
        std::shared_ptr<Table> table_;
        int id_;
    };

    std::shared_ptr<Table> watched_ = std::make_shared<Table>();
    int next_ = 0;
};

}  // namespace zivo::platform
