#pragma once
// The help texts of the command line: a command's own help followed by the environment options it takes too,
// wrapped at words to the terminal's width.
#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace quarn::app {

// The help of `command` (the application itself when it is the root), with the application's environment
// options listed after a command's own, since they may stand after the command as well.
std::string CommandHelp(const CLI::App& root, const CLI::App& command);

// `text` with every line longer than `width` broken at blanks; a continuation is indented to the column where
// the line's description starts. width 0 (not a terminal): unchanged.
std::string WrapHelp(std::string_view text, int width);

}  // namespace quarn::app
