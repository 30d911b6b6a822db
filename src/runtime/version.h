// The version of both programs, said by --version, the title screen, bbslift's start line and the
// heading of an exported document: one number for all of them.
#pragma once

#include <string_view>

namespace ruvo::runtime {

inline constexpr std::string_view Version = "0.30";

}  // namespace ruvo::runtime
