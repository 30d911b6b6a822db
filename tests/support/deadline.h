// A deadline for a test that would hang on a fault (a FIFO opened without O_NONBLOCK waits
// forever): SIGALRM ends the test process, which fails the test instead of stalling the suite.
#pragma once

#include <unistd.h>

namespace ruvo::test {

struct Deadline {
    explicit Deadline(unsigned seconds) { alarm(seconds); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() { alarm(0); }
};

}  // namespace ruvo::test
