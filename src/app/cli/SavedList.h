#pragma once
// A saved `vindra list --json` output, read back for `vindra diff`: a regular file of at most 256 MB whose
// JSON nests no deeper than a list does.
#include <string>
#include <string_view>
#include <vector>

#include "view/ClashAnalysis.h"

namespace quarn::app {

// The elements and items of the list in `text`; `name` stands for the file in messages. Raises CliError
// (exit 1) with one line naming the file: not JSON, not a list, too deep, or memory running out.
std::vector<shortcut::view::ClashSource> ParseSavedList(std::string_view text, const std::string& name);
// The same for the file at `path`, which must be a regular file within the size limit.
std::vector<shortcut::view::ClashSource> ReadSavedList(const std::string& path);

}  // namespace quarn::app
