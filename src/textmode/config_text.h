// ruvocfg --export, --apply and --check: the configuration as a TOML document, without the screen.
#pragma once

#include <cstdio>
#include <string>

namespace ruvo::textmode {

// The configuration of configDir as a document, to file (standard output when empty or "-").
// 0, or 1 when there is no RUVO.DAT, a file is at fault (each said on err) or the document cannot
// be written; nothing is written then. Takes no lock: every file it reads is whole, since writers rename.
int ExportConfig(const std::string& configDir, const std::string& file, std::FILE* err = stderr);

// Applies the document in file ("-": standard input) to configDir under the configuration lock:
// only the files in which some field value changes are written, all together or none, with one
// line on out per file written. 0, or 1 when the document or a file is at fault or the lock is
// held (each fault said on err), with nothing written.
int ApplyConfig(const std::string& configDir, const std::string& file, std::FILE* out = stdout, std::FILE* err = stderr);

// The problems of the configuration (with file, of the configuration as that document would leave
// it), one line each on out: 0 when there is none, 1 when there is one or the document is at
// fault (said on err). Writes nothing.
int CheckConfig(const std::string& configDir, const std::string& file, std::FILE* out = stdout, std::FILE* err = stderr);

// The three as the program runs them: SIGINT, SIGTERM and SIGHUP end the run with 128 + the signal
// and nothing written.
enum class TextMode { Export, Apply, Check };
int RunTextMode(TextMode mode, const std::string& file);

}  // namespace ruvo::textmode
