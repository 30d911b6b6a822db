// Work on the parts of a big AREAS.BBS on several threads, its results taken in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ruvo::bbslift {

class Parts;

// Threads that stay for the whole run: started once, they take one job after the other, so that
// a run of several steps pays for them once. The stop signals are blocked on them, so that a stop
// is always handled on the calling thread.
class Workers {
public:
    // threads counts the calling one, which works too: threads - 1 are started (fewer when the
    // system gives no more, none for 1).
    explicit Workers(unsigned threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    unsigned Threads() const { return static_cast<unsigned>(pool_.size()) + 1; }

    // Runs work(k) for every k from 0 to n - 1 on the threads, and done(k) on the calling thread
    // in the order of k, each as soon as work(k) has finished; at most ahead parts past the last
    // one done are worked on, so that the results waiting for done stay few. The calling thread
    // works on parts too while it waits. done returning false ends the run: no done follows, and
    // the parts under way are finished and dropped. An exception of work or done (an allocation
    // that failed) is passed on once every thread has left the job. Returns false when done
    // ended the run.
    bool InOrder(std::size_t n, std::size_t ahead, const std::function<void(std::size_t)>& work,
                 const std::function<bool(std::size_t)>& done);

private:
    void Loop();

    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable wake_, left_;
    Parts* job_ = nullptr;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::uint64_t generation_ = 0;
    unsigned busy_ = 0;  // threads still on the job
    bool ending_ = false;
};

// How many threads the conversion uses on this machine: its processors, at most 8.
unsigned WorkThreads();

}  // namespace ruvo::bbslift
