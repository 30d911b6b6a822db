// ruvocfg /C: the keyword lines of a Squish configuration file into RUVO.DAT and the list files.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/locale.h"
#include "store/global_config.h"
#include "store/records.h"

namespace ruvo::import {

// What the import says of the values of a line it stored as the keyword gives them though the
// field check refuses them, or had to cut to their field: one line each, "`;FILEFEED 2:2448/0':
// Password: the password is 9 characters, longer than the 8 of the field: stored cut". The texts
// of the line in it are shown as the locale takes them (runtime::Shown).
struct ValueNotes {
    std::string Where;               // the keyword, and a record's address or tag
    std::vector<std::string> Lines;  // said so far

    // outcome: "stored cut", "stored as given", "not stored".
    void Say(std::string_view field, const std::string& why, std::string_view outcome) {
        Lines.push_back("`" + runtime::Shown(Where) + "': " + std::string(field) + ": " + why + ": " + std::string(outcome));
    }
};

// Applies one line to config when its keyword (and sub-keyword) is one of the settings keywords;
// false when no settings keyword names it (list record keywords included). notes, when given,
// gets what it had to cut or the check refuses.
bool ApplyConfigLine(store::GlobalConfig& config, std::string_view line, ValueNotes* notes = nullptr);

// The list records of ";ECHOFEED", ";FILEFEED", ";NODELINK" and ";PROTECTAREA", built from the
// rest of the line (the words after the keyword), every byte not set by a word zero; notes as
// ApplyConfigLine's.
store::EchoFeed ImportEchoFeed(std::string rest, ValueNotes* notes = nullptr);
store::FileFeed ImportFileFeed(std::string rest, ValueNotes* notes = nullptr);
store::Nodelink ImportNodelink(std::string rest, ValueNotes* notes = nullptr);
store::ProtectedArea ImportProtectedArea(std::string rest, ValueNotes* notes = nullptr);

// The whole run in configDir (ending in "/"): starts a record from the defaults, reads fileName
// (progress lines on out) and builds each list file that gets records beside the old one as its
// lines come (its old units, then the new ones), then RUVO.DAT, and puts them in place together. All or nothing:
// returns 0 when every file is in place; 1 when the input cannot be opened, or when any file is
// at fault (each said once on err, then one line that nothing was stored), every old file then
// as it was; 100 when the input cannot be read to its end (nothing touched).
int ImportLegacyConfig(const std::string& configDir, std::string_view fileName, std::FILE* out = stdout,
                       std::FILE* err = stderr);

// ruvocfg /C file: the configuration directory from the environment, the configuration lock (and
// the roll-back of an import cut short), then ImportLegacyConfig. SIGINT, SIGTERM and SIGHUP end
// it with nothing stored and exit code 128 + the signal, until the files go in place; after that
// they wait.
int RunImport(std::string_view fileName);

}  // namespace ruvo::import
