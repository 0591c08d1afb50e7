#pragma once
// Reads a whole add-on file named as the platform names it: through the environment's drive map when there is
// one, as a host path otherwise.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Environment.h"

namespace quarn::shortcut::repository {

// The file's bytes; nullopt when it is missing, a folder or unreadable. Throws platform::FileReadError for
// what no add-on keeps its settings in: anything but a regular file (a FIFO, a device), a file beyond
// platform::kAddOnFileLimit, and memory running out while it is read.
std::optional<std::string> ReadFileBytes(const platform::Environment* environment, std::string_view fileName);

}  // namespace quarn::shortcut::repository
