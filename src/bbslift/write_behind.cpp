#include "bbslift/write_behind.h"

#include <cerrno>
#include <system_error>

#include "runtime/stop_signals.h"

namespace ruvo::bbslift {

WriteBehind::~WriteBehind() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

bool WriteBehind::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_; });
    if (!failed_) return true;
    errno = error_;
    return false;
}

void WriteBehind::Hand(std::string& block) {
    {
        std::lock_guard lock(mutex_);
        block_.swap(block);
        pending_ = true;
    }
    block.clear();
    if (!thread_.joinable() && !Start()) {
        // No thread to be had (a limit on processes): the block is written here, as it would be
        // without one.
        if (!squish_.Append(block_)) {
            failed_ = true;
            error_ = errno;
        }
        pending_ = false;
        return;
    }
    changed_.notify_one();
}

bool WriteBehind::Start() {
    try {
        runtime::StopSignalsHeld held;  // the thread starts with them blocked and keeps them so
        thread_ = std::thread(&WriteBehind::Run, this);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void WriteBehind::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return pending_ || ending_; });
        if (!pending_) return;
        // The block is the thread's until pending_ is cleared, so it is written unlocked.
        lock.unlock();
        const bool written = squish_.Append(block_);
        const int error = errno;
        lock.lock();
        if (!written) {
            failed_ = true;
            error_ = error;
        }
        pending_ = false;
        changed_.notify_one();
    }
}

}  // namespace ruvo::bbslift
