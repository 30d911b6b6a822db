// A path's parts, split at its last "/": the one place the programs take a path apart.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::runtime {

// The directory of a path: "." for a bare name, "/" for a name in the root, else the path up to
// its last "/" (without it).
std::string DirectoryOf(const std::string& path);
// The same with its "/", as a name is put behind it: the empty text for a bare name.
std::string DirectoryPartOf(const std::string& path);
// The last name of a path.
std::string BaseNameOf(const std::string& path);

// A path of a DOS host, which names nothing on this one: a drive letter at its start ("C:",
// "c:/fido") or a backslash anywhere.
bool IsDosPath(std::string_view path);

}  // namespace ruvo::runtime
