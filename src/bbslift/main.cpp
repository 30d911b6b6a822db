#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include "bbslift/bbslift.h"
#include "runtime/locale.h"
#include "runtime/trust.h"

namespace {

using namespace ruvo;

// Before the Squish file is opened: a link in its place that another user planted is refused; a
// directory every user may write (the file's own, or its link's target's, where the new copy is
// made) is refused by a run that would write; root in a directory of another user (the one
// holding the name, else the target's) takes that user's rights for the run's work there.
// RUVO_TRUST_DIRECTORY=1 keeps the runner's rights and takes the directories as they are.
int EnterSquishDirectory(const std::string& squishPath, bool writes) {
    runtime::ResolvedPath resolved;
    if (!runtime::ResolveLinks(squishPath, runtime::LinkRule::OwnerOrDirectory, resolved)) {
        if (errno != EACCES) return 0;  // the open says what is wrong
        std::fprintf(stderr, "bbslift: %s\n", runtime::RefusedLinkLine(squishPath).c_str());
        return 1;
    }
    const runtime::DirectoryCheck named = runtime::CheckDirectory(runtime::DirectoryOf(squishPath));
    const runtime::DirectoryCheck target = runtime::CheckDirectory(runtime::DirectoryOf(resolved.Path));
    for (const runtime::DirectoryCheck* check : {&named, &target}) {
        if (!check->OthersMayWrite || check->Trusted) continue;
        const std::string dir = runtime::DirectoryOf(check == &named ? squishPath : resolved.Path);
        std::fprintf(stderr, "%s\n", runtime::OthersMayWriteLine("bbslift", dir + "/").c_str());
        if (writes) return 1;
        break;
    }
    if (named.Trusted || ::geteuid() != 0) return 0;
    const runtime::DirectoryCheck& owner = named.Exists && named.Stat.st_uid != 0 ? named : target;
    if (!owner.Exists || owner.Stat.st_uid == 0) return 0;
    if (runtime::ActAsOwnerOf(owner.Stat)) return 0;
    std::fprintf(stderr, "bbslift: cannot take the rights of %s: %s\n", runtime::UserName(owner.Stat.st_uid).c_str(),
                 std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    runtime::UseEnvironmentLocale();
    try {
        return bbslift::BbsLift(argc, argv, EnterSquishDirectory);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("Heap exhausted\n", stderr);
        return bbslift::exitcode::HeapExhausted;
    }
}
