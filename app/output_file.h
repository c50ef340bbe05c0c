#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexar::app {

// Writes `bytes` to the file at `path`, replacing it. Returns the reason when it cannot
// ("No such file or directory").
std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes);

// Reads the whole file at `path`; on failure returns nothing and sets `reason`.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

}  // namespace vexar::app
