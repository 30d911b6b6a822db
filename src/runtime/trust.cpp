/*
 * Decides which symbolic links a run follows, and switches the effective user and groups between
 * the runner's and a directory owner's. Opening goes in two steps: ResolveLinks walks the chain
 * and checks each link's owner, then OpenResolved opens the end of it. ActAsOwnerOf takes the
 * owner's rights for the run, and RunnerRights gives the runner's back for a scope; both go
 * through TakeRights. The real user id is left alone, so it tells who the runner is throughout.
 * Effective ids and errno are process-wide state that these functions share.
 */
#include "runtime/trust.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/file_io.h"

namespace ruvo::runtime {

bool TrustedOwner(uid_t owner, const struct stat& directory) {
    // The real and the effective user differ once ActAsOwnerOf has switched, so both are compared.
    return owner == ::getuid() || owner == ::geteuid() || owner == directory.st_uid;
}

bool MayFollowLink(const struct stat& link, const struct stat& directory, LinkRule rule) {
    return rule == LinkRule::RunnerOnly ? link.st_uid == ::getuid() : TrustedOwner(link.st_uid, directory);
}

std::string CanonicalPath(const std::string& path) {
    // Only the directory part is resolved: a link in the last component keeps its own name.
    // realpath allocates the result, which must be freed.
    char* dir = ::realpath(DirectoryOf(path).c_str(), nullptr);
    if (!dir) return path;
    std::string absolute = dir;
    std::free(dir);
    // The root directory already ends in a slash and gets no second one.
    if (absolute.back() != '/') absolute.push_back('/');
    return absolute + BaseNameOf(path);
}

bool ResolveLinks(const std::string& path, LinkRule rule, ResolvedPath& out, std::string* refused) {
    constexpr int MaxLinks = 16;
    std::string current = path;
    // After 16 links one more pass is needed to see that the name reached is no link.
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        // The link itself, held open: its owner and its text are those of one and the same link,
        // whatever is renamed meanwhile.
        UniqueFd link(::open(current.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        // A name that cannot be opened also ends the walk with success; the later open then
        // reports the error.
        if (!link.Open() || ::fstat(link.Value, &st) != 0 || !S_ISLNK(st.st_mode)) {
            out.Path = hop == 0 ? current : CanonicalPath(current);
            out.Magic = false;
            return true;
        }
        struct stat dir {};
        // Checked anew at each hop, against the directory that holds this very link. A directory
        // that cannot be examined counts as a refusal.
        if (::stat(DirectoryOf(current).c_str(), &dir) != 0 || !MayFollowLink(st, dir, rule)) {
            if (refused) *refused = current;
            errno = EACCES;  // what the kernel says of a link it will not follow
            return false;
        }
        struct statfs fs;
        if (::fstatfs(link.Value, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC) {
            out.Path = current;  // no other account plants links in /proc
            out.Magic = true;
            return true;
        }
        char text[PATH_MAX];
        // The empty name makes readlinkat read the link held open, not whatever now has its name.
        const ssize_t n = ::readlinkat(link.Value, "", text, sizeof text);
        // readlinkat cuts a long target without an error, so a full buffer is taken as too long.
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) {
            if (n >= 0) errno = ENAMETOOLONG;
            return false;
        }
        const std::string target(text, static_cast<std::size_t>(n));
        // A relative target counts from the link's directory: "../c" in a link in /a/b becomes
        // /a/b/../c.
        current = target.front() == '/' ? target : DirectoryOf(current) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

int OpenResolved(const ResolvedPath& resolved, int flags) {
    // No mode is passed on, so flags must not contain O_CREAT.
    return ::open(resolved.Path.c_str(), flags | (resolved.Magic ? 0 : O_NOFOLLOW));
}

int OpenThroughLinks(const std::string& path, LinkRule rule, int flags) {
    ResolvedPath resolved;
    return ResolveLinks(path, rule, resolved) ? OpenResolved(resolved, flags) : -1;
}

std::string UserName(uid_t uid) {
    // getpwuid returns storage that a later call may overwrite; the name is copied out at once.
    if (const passwd* user = ::getpwuid(uid)) return user->pw_name;
    return std::to_string(uid);
}

std::string RefusedLinkLine(const std::string& path, LinkRule rule) {
    ResolvedPath resolved;
    std::string refused;
    // The path is walked again to find the link; success or another error than a refusal gives the
    // empty line.
    if (ResolveLinks(path, rule, resolved, &refused) || errno != EACCES) return {};
    struct stat st {};
    (void)::lstat(refused.c_str(), &st);
    return refused + " is a symbolic link of " + UserName(st.st_uid) +
           (rule == LinkRule::RunnerOnly ? ", not yours: not followed" : ", neither yours nor its directory's owner's: not followed");
}

DirectoryCheck CheckDirectory(const std::string& dir) {
    DirectoryCheck check;
    check.Exists = ::stat(dir.c_str(), &check.Stat) == 0 && S_ISDIR(check.Stat.st_mode);
    check.OthersMayWrite = check.Exists && (check.Stat.st_mode & S_IWOTH) != 0;
    const char* trust = std::getenv("RUVO_TRUST_DIRECTORY");
    // Only the exact text "1" counts. The check reports its findings and refuses nothing itself.
    check.Trusted = trust && std::strcmp(trust, "1") == 0;
    return check;
}

std::string OthersMayWriteLine(const char* program, const std::string& shownDir) {
    return std::string(program) + ": " + shownDir +
           " may be written by every user (mode o+w); refused: make it writable by its owner and group only "
           "(chmod o-w), or set RUVO_TRUST_DIRECTORY=1";
}

namespace {

std::vector<gid_t> GroupsOf(const passwd& user) {
    int count = 32;
    // When the room is too small, getgrouplist fails and sets count to the number needed, so the
    // next try fits; on success count is the number found.
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    while (::getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) groups.resize(static_cast<std::size_t>(count));
    groups.resize(static_cast<std::size_t>(count));
    return groups;
}

// Takes these effective ids; from root, the groups first, the user last.
bool TakeRights(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
    // Going from one user to another passes through root, which seteuid(0) allows while the real
    // or saved id is still root's. Where it is refused, only a run that already has the wanted
    // user goes on.
    if (::geteuid() != 0 && ::seteuid(0) != 0 && ::geteuid() != uid) return false;
    // Only root may set groups, so this must come before the user is given up. For root working as
    // user 1000, the way back is 1000 to 0, and the return is groups first, then 0 to 1000.
    if (::geteuid() == 0 && (::setgroups(groups.size(), groups.data()) != 0 || ::setegid(gid) != 0)) return false;
    return ::geteuid() == uid || ::seteuid(uid) == 0;
}

// A switch of rights that cannot be made leaves the run with rights it must not have.
[[noreturn]] void CannotSwitch() {
    // _exit ends the process without running destructors, so no further switch is tried on the way
    // out.
    static const char said[] = "cannot switch between the runner's rights and the directory owner's; stopped\n";
    (void)!::write(STDERR_FILENO, said, sizeof said - 1);
    ::_exit(1);
}

}  // namespace

bool ActAsOwnerOf(const struct stat& directory) {
    if (::geteuid() != 0 || directory.st_uid == 0) return true;
    const passwd* user = ::getpwuid(directory.st_uid);
    // The effective group becomes the user's primary one, not the directory's, when the user has a
    // passwd entry.
    const gid_t gid = user ? user->pw_gid : directory.st_gid;
    const std::vector<gid_t> groups = user ? GroupsOf(*user) : std::vector<gid_t>{directory.st_gid};
    return TakeRights(directory.st_uid, gid, groups);
}

RunnerRights::RunnerRights() {
    // With equal ids switched_ stays false, and the destructor then leaves the rights alone.
    if (::geteuid() == ::getuid() && ::getegid() == ::getgid()) return;
    switched_ = true;
    uid_ = ::geteuid();
    gid_ = ::getegid();
    // The present groups must be saved before TakeRights replaces them; the first call only asks
    // for their number.
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0) groups_.resize(static_cast<std::size_t>(::getgroups(count, groups_.data())));
    // A runner without a passwd entry gets the real group alone.
    std::vector<gid_t> runner{::getgid()};
    if (const passwd* user = ::getpwuid(::getuid())) runner = GroupsOf(*user);
    if (!TakeRights(::getuid(), ::getgid(), runner)) CannotSwitch();
}

RunnerRights::~RunnerRights() {
    // A destructor cannot report failure, so a switch back that fails ends the process.
    if (switched_ && !TakeRights(uid_, gid_, groups_)) CannotSwitch();
}

bool IsOwnGroup(gid_t gid) {
    // getgroups need not list the effective group, so both ids are compared first.
    if (gid == ::getgid() || gid == ::getegid()) return true;
    gid_t groups[256];
    // On an error count is -1, the loop does not run, and the answer is false.
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] == gid) return true;
    return false;
}

}  // namespace ruvo::runtime
