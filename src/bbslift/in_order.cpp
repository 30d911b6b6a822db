#include "bbslift/in_order.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/stop_signals.h"

namespace ruvo::bbslift {

// What the threads share: the next part to take, which parts are finished, and the first error.
// Each side is woken only when it waits for what changed: a part finished wakes the caller when
// it waits for that part, a part done wakes one thread that waits for room.
class Parts {
public:
    Parts(std::size_t n, std::size_t ahead) : finished_(n, 0), ahead_(std::max<std::size_t>(ahead, 1)) {}

    // The next part to work on, waiting while it is too far ahead; false when there is none.
    bool Take(std::size_t& k) {
        std::unique_lock lock(mutex_);
        ++idle_;
        room_.wait(lock, [this] { return stopping_ || next_ >= finished_.size() || next_ < done_ + ahead_; });
        --idle_;
        if (stopping_ || next_ >= finished_.size()) return false;
        k = next_++;
        return true;
    }
    bool IsFinished(std::size_t k) {
        std::lock_guard lock(mutex_);
        return finished_[k] != 0;
    }
    // For the calling thread, which must not wait for room: the next part when there is one and
    // it is at most ahead parts past the one it waits for.
    bool TryTake(std::size_t& k, std::size_t waitingFor) {
        std::lock_guard lock(mutex_);
        if (stopping_ || next_ >= finished_.size() || next_ >= waitingFor + ahead_) return false;
        k = next_++;
        return true;
    }
    void Finish(std::size_t k) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            finished_[k] = 1;
            wake = waitingFor_ == k;
        }
        if (wake) finished_cv_.notify_one();
    }
    void Fail(std::exception_ptr e) {
        {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = e;
            stopping_ = true;
        }
        room_.notify_all();
        finished_cv_.notify_one();
    }
    // Waits until part k is finished; false when the run stops first.
    bool WaitFor(std::size_t k) {
        std::unique_lock lock(mutex_);
        waitingFor_ = k;
        finished_cv_.wait(lock, [this, k] { return stopping_ || finished_[k]; });
        waitingFor_ = NoPart;
        return !stopping_;
    }
    void Done(std::size_t k) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            done_ = k + 1;
            wake = idle_ > 0;
        }
        if (wake) room_.notify_one();
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
    }
    std::exception_ptr Error() {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    static constexpr std::size_t NoPart = static_cast<std::size_t>(-1);

    std::mutex mutex_;
    std::condition_variable room_, finished_cv_;
    std::vector<unsigned char> finished_;
    std::size_t ahead_, next_ = 0, done_ = 0, waitingFor_ = NoPart;
    unsigned idle_ = 0;
    bool stopping_ = false;
    std::exception_ptr error_;
};

namespace {
}  // namespace

unsigned WorkThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

namespace {

// Works on the parts of job until none is left; false when work threw.
void Work(Parts& parts, const std::function<void(std::size_t)>& work) {
    for (std::size_t k; parts.Take(k);) {
        try {
            work(k);
        } catch (...) {
            parts.Fail(std::current_exception());
            return;
        }
        parts.Finish(k);
    }
}

}  // namespace

Workers::Workers(unsigned threads) {
    runtime::StopSignalsHeld held;  // each thread starts with them blocked and keeps them so
    try {
        for (unsigned i = 1; i < threads; ++i) pool_.emplace_back(&Workers::Loop, this);
    } catch (const std::system_error&) {
        // No more threads to be had (a limit on processes): those there are do the work.
    }
}

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : pool_) t.join();
}

void Workers::Loop() {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this, seen] { return ending_ || generation_ != seen; });
        if (ending_) return;
        seen = generation_;
        Parts* job = job_;
        const std::function<void(std::size_t)>* work = work_;
        lock.unlock();
        Work(*job, *work);
        lock.lock();
        if (--busy_ == 0) left_.notify_one();
    }
}

bool Workers::InOrder(std::size_t n, std::size_t ahead, const std::function<void(std::size_t)>& work,
                      const std::function<bool(std::size_t)>& done) {
    if (n == 0) return true;
    if (pool_.empty() || n == 1) {
        for (std::size_t k = 0; k < n; ++k) {
            work(k);
            if (!done(k)) return false;
        }
        return true;
    }
    Parts parts(n, ahead);
    {
        std::lock_guard lock(mutex_);
        job_ = &parts;
        work_ = &work;
        busy_ = static_cast<unsigned>(pool_.size());
        ++generation_;
    }
    wake_.notify_all();
    bool completed = true;
    try {
        for (std::size_t k = 0; k < n; ++k) {
            // While part k is under way elsewhere, this thread takes a part of its own.
            while (!parts.IsFinished(k)) {
                std::size_t mine;
                if (!parts.TryTake(mine, k)) break;
                work(mine);
                parts.Finish(mine);
            }
            if (!parts.WaitFor(k)) break;
            if (!done(k)) {
                completed = false;
                break;
            }
            parts.Done(k);
        }
    } catch (...) {
        parts.Fail(std::current_exception());
    }
    parts.Stop();
    {
        std::unique_lock lock(mutex_);
        left_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
        work_ = nullptr;
    }
    if (const std::exception_ptr e = parts.Error()) std::rethrow_exception(e);
    return completed;
}

}  // namespace ruvo::bbslift
