// The Squish configuration file of a bbslift run: read whole under a lock, and replaced at the
// end by its old text followed by the new lines, all or nothing.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

#include "bbslift/squish_config.h"

#include "runtime/file_io.h"
#include "runtime/safe_file.h"

namespace ruvo::bbslift {

class SquishFile {
public:
    explicit SquishFile(std::string path) : path_(std::move(path)) {}
    SquishFile(const SquishFile&) = delete;
    SquishFile& operator=(const SquishFile&) = delete;
    // A file the run created and did not fill is removed again, unless the run kept it.
    ~SquishFile();

    // Opens the file (creating it empty when it is missing), waits for the lock that another
    // bbslift may hold (calling waiting once the wait is longer than a second), and reads it
    // whole. False with errno set when it cannot be used.
    bool Open(const std::function<void()>& waiting = {});
    // Which file was read, so that an Include of it is not read again.
    FileId Id() const { return {static_cast<std::uint64_t>(read_.st_dev), static_cast<std::uint64_t>(read_.st_ino)}; }
    // Whether this user may write the file and make the new copy beside it (the file's, or its
    // link's target's, directory), checked with the run's effective ids as an open would be.
    // False with errno set, and directory telling which of the two may not be written.
    bool MayWrite(bool& directory) const;
    // A look before the file changes: Open reads the file as it is (a missing one as empty,
    // without making it or taking the lock), Append writes the appended bytes to standard
    // output, and Replace changes nothing.
    void LookOnly() { lookOnly_ = true; }
    // Removes copies that killed runs left beside the file; returns how many.
    int RemoveStaleCopies() const;

    // The text the new lines follow: all of it, or what comes before a Ctrl-Z in its last 128
    // bytes. New lines end in lineEnd; pending is written first (a missing last line end).
    std::string_view Kept() const { return std::string_view(text_).substr(0, cutAt_); }
    const std::string& LineEnd() const { return lineEnd_; }
    unsigned long HardLinks() const { return static_cast<unsigned long>(read_.st_nlink); }

    // The new copy: made beside the file on the first call, then the kept text and the new lines.
    // False with errno set; made() tells whether the copy could be made at all.
    bool Append(std::string_view lines);
    bool Made() const { return how_.Made; }
    bool Appended() const { return started_; }

    enum class Replaced { Yes, WriteError, Changed };
    // Syncs the copy and renames it over the file, unless the file changed since it was read
    // (the area manager appending in place, a run that does not lock): then the old file stays.
    Replaced Replace();
    // The run is over without a new copy: a file it created stays, empty.
    void Keep() { keep_ = true; }
    const runtime::SafeWrite& How() const { return how_; }

private:
    bool Unchanged() const;

    std::string path_;
    runtime::UniqueFd file_;   // held for its lock
    struct stat read_ {};      // the file as it was read
    bool created_ = false, keep_ = false, started_ = false, lookOnly_ = false;
    std::string text_;
    std::size_t cutAt_ = 0;
    std::string lineEnd_ = "\r\n";
    std::string pending_;
    std::size_t unsynced_ = 0;  // bytes appended since the writeback was last started
    runtime::SafeWrite how_;
    runtime::PendingFile copy_;
};

}  // namespace ruvo::bbslift
