// The configuration directory, the names of the files in it, RUVO.DAT's load and save, and the
// one safe way to replace a whole file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "runtime/file_io.h"
#include "runtime/safe_file.h"
#include "store/global_config.h"

namespace ruvo::store {

// How WriteFileAtomic goes about one file, and what it found on the way.
using runtime::SafeWrite;

// The directory of the .DAT files (configDir below) is computed once by each run from the
// environment and passed to what needs it; it always ends in exactly one "/".

// The environment variable RUVO, or "." when that is unset or empty; a "/" is added unless the
// value already ends in one.
std::string ConfigDirFromEnvironment();

// configDir + name. When that exact name does not exist but names in configDir differ from it
// only in letter case (ruvo.dat on a disk shared with DOS), the first of them in byte order is
// the file and is given instead, so it is read and written under its own name.
std::string ConfigPath(const std::string& configDir, std::string_view name);
// True when name exists in configDir in any letter case.
bool ConfigFileExists(const std::string& configDir, std::string_view name);

constexpr std::string_view ConfigFileName = "RUVO.DAT";
// The files of a configuration: RUVO.DAT and the four list files (their names in
// ListFileTraits, list_file.h, are these).
inline constexpr std::string_view ConfigFileNames[] = {ConfigFileName, "ECHOFEED.DAT", "FILEFEED.DAT", "NODELINK.DAT",
                                                       "PROTAREA.DAT"};

// What a file on disk is, to tell whether another program replaced or changed it since it was
// read (see runtime/file_io.h).
using runtime::ChangedSince;
using runtime::CurrentIdentity;
using runtime::FileIdentity;
using runtime::IdentityOf;

enum class LoadResult {
    Ok,          // the first 6428 bytes are in the record
    Missing,     // no RUVO.DAT in any letter case
    Unreadable,  // it exists but cannot be opened or read (a directory, an I/O error)
    Short,       // fewer than 6428 bytes; the record is not changed
};
// Opens configDir's RUVO.DAT read-only and reads its first 6428 bytes into config.
// The identity of the file read goes to *read (Exists false when there was none).
LoadResult LoadConfig(const std::string& configDir, GlobalConfig& config, FileIdentity* read = nullptr);
// The record from the bytes of a RUVO.DAT: Ok with the first 6428 bytes in config (any bytes
// after them are not part of it), or Short with config unchanged.
LoadResult ConfigFromBytes(std::string_view bytes, GlobalConfig& config);

// Writes config (exactly 6428 bytes) to RUVO.DAT through WriteFileAtomic; false when anything
// fails, the old file then whole.
bool SaveConfig(const std::string& configDir, const GlobalConfig& config);
bool SaveConfig(const std::string& configDir, const GlobalConfig& config, SafeWrite& how);

// The temporary files of WriteFileAtomic are named "." + the file's name + "." + six letters or
// digits, in the file's own directory, and nothing else is named so. True when entry is one of
// the file called name (in any letter case, as the file itself may be).
bool IsTemporaryFileName(std::string_view entry, std::string_view name);

// Removes the temporary files that writers which died (kill -9, a power cut) left beside the
// configuration files in configDir: regular files named as the temporary files of RUVO.DAT, the
// four list files and the journal of a replace set (store/replace_set.h). Only a run that holds the configuration lock may call it, since no writer
// of those files can then be alive. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& configDir);

// One line about what a write could not keep of the old file.
using runtime::NotKeptNote;

// Replaces path by exactly these bytes: a temporary file in the same directory created 0600,
// every write checked, fsync, rename over, the directory synced. An existing file keeps its mode,
// owner and group; a symbolic link is replaced at its target and stays a link (unless
// how.ReplaceLink). On any failure the temporary file is removed, the old file is whole, errno
// tells why, and the result is false.
using runtime::WriteFileAtomic;
bool WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t newFileMode = 0666);
// The same for a file made of several pieces written one after the other (no copy is made).
bool WriteFileAtomic(const std::string& path, std::span<const std::string_view> pieces, mode_t newFileMode);

}  // namespace ruvo::store
