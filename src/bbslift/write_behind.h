// The blocks of new lines of a bbslift run, appended to the Squish file's copy on a thread of
// their own, one block behind the conversion.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "bbslift/squish_file.h"

namespace ruvo::bbslift {

// Copying a block into the system's cache and starting its writeback take a good part of a big
// run; on their own thread they overlap the conversion of the next block. The thread only
// appends: the first block, which makes the copy and names it for a stop, is the caller's to
// write, and so are the sync and the rename. The stop signals are blocked on the thread, so that
// a stop is always handled on the caller's thread, where the run holds and releases them.
class WriteBehind {
public:
    explicit WriteBehind(SquishFile& squish) : squish_(squish) {}
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Finishes a block still on its way and ends the thread.
    ~WriteBehind();

    // Waits until the block handed last is written. False, with errno as its write left it, when
    // it failed; then nothing more may be handed.
    bool Wait();
    // Hands the bytes of block over to be appended, after a Wait that returned true; block is
    // left empty, with the room of a block written before.
    void Hand(std::string& block);

private:
    bool Start();
    void Run();

    SquishFile& squish_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string block_;     // the block on its way, or the last one written
    bool pending_ = false;  // block_ is handed and not yet written
    bool failed_ = false;
    int error_ = 0;         // errno of a failed write, which is the thread's own
    bool ending_ = false;
    std::thread thread_;    // started with the first block handed
};

}  // namespace ruvo::bbslift
