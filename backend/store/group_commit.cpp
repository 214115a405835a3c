/*
 * Batches the writes of many threads into shared transactions. Each caller of run queues a Pending
 * on its own stack; the leader swaps the whole queue out and commits it with the mutex released,
 * so newcomers can queue meanwhile. If B and C arrive while A commits, A wakes B to lead and B
 * commits both.
 */
#include "backend/store/group_commit.h"

namespace zivo::store {

void GroupCommit::run(const Work& work) {
    Pending self(work);
    std::unique_lock lock(mutex_);
    waiting_.push_back(&self);
    if (leading_) {
        self.changed.wait(lock, [&] { return self.done || self.leads; });
    } else {
        leading_ = true;
        self.leads = true;
    }
    if (!self.done) {
        // The leader is still waiting, so its group holds its own write.
        std::deque<Pending*> group;
        group.swap(waiting_);
        lock.unlock();
        commit(group);
        lock.lock();
        // Notified under the lock, because a waiter that sees done may return and destroy its
        // Pending with the condition variable in it.
        for (Pending* pending : group) {
            pending->done = true;
            if (pending != &self) pending->changed.notify_one();
        }
        if (waiting_.empty()) {
            leading_ = false;
        } else {
            waiting_.front()->leads = true;
            waiting_.front()->changed.notify_one();
        }
    }
    lock.unlock();
    if (self.failure) std::rethrow_exception(self.failure);
}

void GroupCommit::commit(const std::deque<Pending*>& group) {
    try {
        Database db = connect_();
        Transaction transaction(db);
        for (Pending* pending : group) {
            db.execute("SAVEPOINT one_write");
            try {
                (*pending->work)(db);
            } catch (...) {
                pending->failure = std::current_exception();
                db.execute("ROLLBACK TO one_write");
            }
            // ROLLBACK TO undoes the write but keeps the savepoint, so it is released on both
            // paths.
            db.execute("RELEASE one_write");
        }
        transaction.commit();
    } catch (...) {
        // The transaction is rolled back: none of the group was stored.
        const std::exception_ptr failure = std::current_exception();
        for (Pending* pending : group) {
            if (!pending->failure) pending->failure = failure;
        }
    }
}

std::size_t GroupCommit::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace zivo::store
