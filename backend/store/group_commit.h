#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "backend/store/database.h"

namespace zivo::store {

// Writes that wait together commit together. Each commit waits for the disk,
// and while one writer waits every other queues behind it: with many writers
// the queue, not the work, was the time of a write. The first writer that
// finds no commit under way leads: it takes every write waiting by then
// (its own first), runs each in a savepoint of one write transaction (a
// write that throws is rolled back alone and gets its own failure), commits
// once, answers each, and hands the lead to the first write that came in the
// meantime. Nothing is answered before the commit that holds it: what was
// answered survives as every commit does.
class GroupCommit {
public:
    using Work = std::function<void(Database&)>;

    // `connect` gives the leader a connection for its transaction.
    explicit GroupCommit(std::function<Database()> connect) : connect_(std::move(connect)) {}

    // Runs `work` in a write shared with the writes waiting with it and
    // returns once that write is committed. Throws what `work` threw (its
    // changes alone undone), or the commit's failure (nothing of the group
    // stored). `work` must not open a transaction or write through this
    // queue itself.
    void run(const Work& work);

    // Writes waiting for their group, the leader's included.
    std::size_t waiting() const;

private:
    struct Pending {
        explicit Pending(const Work& w) : work(&w) {}
        const Work* work;
        std::condition_variable changed;
        bool leads = false;
        bool done = false;
        std::exception_ptr failure;
    };

    void commit(const std::deque<Pending*>& group);

    std::function<Database()> connect_;
    mutable std::mutex mutex_;
    std::deque<Pending*> waiting_;
    bool leading_ = false;
};

}  // namespace zivo::store
