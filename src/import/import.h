// ruvocfg /C: the keyword lines of a Squish configuration file into RUVO.DAT and the list files.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "store/global_config.h"
#include "store/records.h"

namespace ruvo::import {

// Applies one line to config when its keyword (and sub-keyword) is one of the settings keywords;
// false when no settings keyword names it (list record keywords included).
bool ApplyConfigLine(store::GlobalConfig& config, std::string_view line);

// The list records of ";ECHOFEED", ";FILEFEED", ";NODELINK" and ";PROTECTAREA", built from the
// rest of the line (the words after the keyword), every byte not set by a word zero.
store::EchoFeed ImportEchoFeed(std::string rest);
store::FileFeed ImportFileFeed(std::string rest);
store::Nodelink ImportNodelink(std::string rest);
store::ProtectedArea ImportProtectedArea(std::string rest);

// The whole run, with ConfigDir already set: starts Config from the defaults, reads fileName,
// appends the list records (progress lines on out), writes RUVO.DAT. Returns the exit code:
// 0, or 1 when the input cannot be opened (nothing touched) or any file could not be written
// (each said once on err), or 100 when the input cannot be read to its end (nothing touched).
int ImportLegacyConfig(std::string_view fileName, std::FILE* out = stdout, std::FILE* err = stderr);

// ruvocfg /C file: ConfigDir from the environment, then ImportLegacyConfig.
int RunImport(std::string_view fileName);

}  // namespace ruvo::import
