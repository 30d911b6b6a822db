// Several files put in place together: the import replaces RUVO.DAT and the list files as one
// set, and a run cut between two of its renames must not leave some files new and others old.
// Before the first rename a hard link is kept to each old file and a small journal names them;
// after the last rename the journal goes and each kept link becomes its file's backup. A later
// run that finds the journal (under the configuration lock) puts the old files back.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "runtime/safe_file.h"

namespace ruvo::store {

// The journal, in the configuration directory. Neither it nor the kept links match the temporary-file pattern, so
// the sweep of stale temporary files leaves them to the roll-back.
constexpr std::string_view JournalFileName = ".RUVOCFG.JNL";

// The hash a journal records of each kept file: of its bytes taken in blocks of HashBlock, each
// block's HashBlockOf seeded by the one before (0 for the first; an empty file hashes to 0).
constexpr std::size_t HashBlock = 1 << 16;
unsigned long long HashBlockOf(unsigned long long seed, std::string_view block);
unsigned long long ContentHash(std::string_view bytes);

// Where the old version of target is kept while a set is put in place: beside it, as
// "." + its name + ".kept".
std::string KeptPath(const std::string& target);

// Puts every one of files (each begun, written and finished) in place, each old file becoming
// the backup of a file that asks for one once the whole set is in place. True when all of them
// are; false with errno set when none is (the old files and backups as they were, every kept
// link and the journal gone again). The caller keeps SIGINT, SIGTERM and SIGHUP blocked while this runs; only a kill
// or a power cut can stop it halfway, and RollBackUnfinishedSet then undoes it.
bool ReplaceTogether(const std::string& configDir, std::span<runtime::PendingFile* const> files);

// What is at the journal's name. Ours: a regular file of the runner or the directory's owner
// (not a link) that names only files of this configuration, each kept file a regular file of
// the recorded size and hash (or gone, put back already). Foreign: anything else, which no run
// acts on; Reason says what it is.
enum class JournalState { None, Ours, Foreign };
struct JournalCheck {
    JournalState State = JournalState::None;
    std::string Reason;
};
JournalCheck InspectJournal(const std::string& configDir);
// The one line said of a foreign journal: its path, what it is, and what to do.
std::string ForeignJournalLine(const std::string& configDir, const JournalCheck& check);

// Only under the configuration lock, before the sweep of temporary files: when a journal of ours
// is left in configDir, each file of its set goes back to its old version (a file that did not
// exist before goes), then the kept links and the journal go. Undone when some file was put
// back; Refused (check says why) when what is there is foreign: nothing is touched then. Safe to
// run again when it is itself cut short.
enum class RollBack { Nothing, Undone, Refused };
RollBack RollBackUnfinishedSet(const std::string& configDir, JournalCheck* check = nullptr);

// Kept links that a run which finished its renames left when it was cut before it made them
// the backups: made the backups by the sweep, when no journal is left (every set keeps its
// backups), or removed where that cannot be done. Only a regular file of the runner or the
// directory's owner becomes a backup: anything else under a kept name is removed.
void KeepStaleKeptLinksAsBackups(const std::string& configDir);

}  // namespace ruvo::store
