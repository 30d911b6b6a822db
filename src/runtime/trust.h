// Directories that other accounts may write: whose a symbolic link is before it is followed, whose
// a directory is before a run works in it, and the rights a run works with inside it and outside.
//
// The threat is an account that may write the configuration directory (its owner, or a member of
// its group) but not root's files, and that plants names there so that root, running one of the
// programs, touches something outside the directory. What that account may do to the files of
// the directory itself is no threat: it may write them anyway.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/paths.h"

namespace ruvo::runtime {

// The path with its directory part made absolute and that part's links resolved (the path as it
// is when that directory cannot be resolved), so that another run, from anywhere, names the same file.
std::string CanonicalPath(const std::string& path);

// Whose a file of a directory may be for a run to trust it (follow it when it is a link, act on
// it when it is a journal or a kept file, give it back its owner): the runner's, the user's the
// run acts as, or the owner's of the directory that holds it, who could replace it anyway.
bool TrustedOwner(uid_t owner, const struct stat& directory);

// Whose symbolic link a run follows.
enum class LinkRule {
    // As the kernel's protected_symlinks: a link of the runner, of the user the run acts as, or
    // of the owner of the directory that holds the link (who could replace the file anyway).
    OwnerOrDirectory,
    // Files the command line names outside the configuration: the runner's own links only.
    RunnerOnly,
};
bool MayFollowLink(const struct stat& link, const struct stat& directory, LinkRule rule);

// Where the bytes of path are: its symbolic links followed one by one (at most 16), each only
// when the rule allows. Path is the result when it is no link (or names nothing). A magic link
// of /proc (/dev/fd/N) is not read but kept as it is, and Magic set: it can only be opened by
// its own name. False with errno set: EACCES when a link is not to be followed (refused then
// names it), ELOOP for too many links.
struct ResolvedPath {
    std::string Path;
    bool Magic = false;
};
bool ResolveLinks(const std::string& path, LinkRule rule, ResolvedPath& out, std::string* refused = nullptr);

// Opens what ResolveLinks found: without following a link there (a link swapped in since fails
// the open), except a magic link of /proc, which is only there to be followed.
int OpenResolved(const ResolvedPath& resolved, int flags);
// ResolveLinks, then OpenResolved: -1 with errno set (EACCES for a link the rule refuses).
int OpenThroughLinks(const std::string& path, LinkRule rule, int flags);

// One line that names a link the rule refused and whose it is; "" when path holds no such link.
std::string RefusedLinkLine(const std::string& path, LinkRule rule = LinkRule::OwnerOrDirectory);

// A user's name, or the number where the system has none.
std::string UserName(uid_t uid);

// What a run finds of the directory it works in.
struct DirectoryCheck {
    bool Exists = false;
    struct stat Stat {};
    bool OthersMayWrite = false;  // the write bit for others, sticky or not
    bool Trusted = false;         // RUVO_TRUST_DIRECTORY=1
};
DirectoryCheck CheckDirectory(const std::string& dir);
// The one line said of a directory that others may write (program: "ruvocfg", "bbslift").
std::string OthersMayWriteLine(const char* program, const std::string& shownDir);

// Root in a directory of another user takes that user's rights for what it does there: the
// user, and the user's groups (the directory's group where the user has no passwd entry). Only
// the effective ids change, so RunnerRights can take the runner's back for a while. Nothing is
// done when the run is not root's or the directory is root's. False with errno set.
bool ActAsOwnerOf(const struct stat& directory);

// The runner's own rights while this lives (files outside the directory that the command line
// names, the reports in the current directory); nothing changes where the run never took
// another user's. The rights taken before come back when it goes.
class RunnerRights {
public:
    RunnerRights();
    ~RunnerRights();
    RunnerRights(const RunnerRights&) = delete;
    RunnerRights& operator=(const RunnerRights&) = delete;

private:
    bool switched_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::vector<gid_t> groups_;
};

// True when gid is the runner's group or one of the groups the run acts with.
bool IsOwnGroup(gid_t gid);

}  // namespace ruvo::runtime
