// The locale of a run, and texts read from files as the terminal is sent them.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::runtime {

// Takes the character type from the environment (LC_ALL, LC_CTYPE, LANG): it decides UTF-8 or
// not. The rest of the program keeps the C locale (number formats, collation). Each program
// calls it once, at its start.
void UseEnvironmentLocale();
// True when the character type in force writes UTF-8: the one decision for the screen's
// characters, the reports' encoding and the texts below.
bool LocaleIsUtf8();

// A text read from a file (a tag, a path, a line) as a note or a progress line shows it. The
// files often come from elsewhere: a control character is shown as "?", so that none reaches the
// terminal as a command. In a UTF-8 locale a text that is valid UTF-8 is shown as it is and any
// other text as its code page 437 letters; in other locales the bytes stay as they are, but for
// the C1 controls, which a terminal takes as commands too: a byte 0x80 to 0x9F that the
// character type in force calls a control (ISO 8859), and one the character type does not print
// after 0xC2 (a C1 control as UTF-8, which a UTF-8 terminal may obey under the C locale too), are
// shown as "?" (the pair as one). A set that has letters there (KOI8-R) keeps them.
std::string Shown(std::string_view text, bool utf8);
inline std::string Shown(std::string_view text) { return Shown(text, LocaleIsUtf8()); }

}  // namespace ruvo::runtime
