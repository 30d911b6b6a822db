/*
 * Runs BbsLift and turns an escaped std::bad_alloc into a message and its own exit code.
 */
#include <cstdio>
#include <new>

#include "bbslift/bbslift.h"

int main(int argc, char** argv) {
    try {
        return ruvo::bbslift::BbsLift(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("Heap exhausted\n", stderr);
        return ruvo::bbslift::exitcode::HeapExhausted;
    }
}
