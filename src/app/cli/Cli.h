#pragma once
// The `vindra` command line, runnable in-process (the tests call it with their own streams).
#include <iosfwd>
#include <string>
#include <vector>

namespace quarn::app {

// Runs the command line with `args` (without the program name); returns the exit code:
// 0 success, 1 a file that cannot be read or written (`out` among them: a write to it that failed), 2 a usage error.
// `terminalWidth` is the width of the terminal `out` writes to, 0 when it is not a terminal.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int terminalWidth = 0);

}  // namespace quarn::app
