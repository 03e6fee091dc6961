/*
 * A device's first-in first-out queue of pending transactions. The queue does
 * not own them: each lives in the frame of the call that waits for it. Safe to
 * use from any thread; its lock is never held while a transaction is finished.
 */
#pragma once

#include "transaction.h"

#include <deque>
#include <mutex>

namespace tethra {

class TransactionQueue {
public:
    void push(Transaction::BaseTransaction* transaction) {
        std::lock_guard lock(mutex_);
        queue_.push_back(transaction);
    }
    /* The front transaction, or nullptr when the queue is empty. */
    Transaction::BaseTransaction* pop() {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return nullptr;
        Transaction::BaseTransaction* front = queue_.front();
        queue_.pop_front();
        return front;
    }
    /* Ends every queued transaction with status 1 (closed). */
    void drain() {
        while (Transaction::BaseTransaction* transaction = pop())
            transaction->Finish(Transaction::StatusClosed);
    }

private:
    std::mutex mutex_;
    std::deque<Transaction::BaseTransaction*> queue_;
};

} // namespace tethra
