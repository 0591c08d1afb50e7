#pragma once
// The `vindra` command line, runnable in-process (the tests call it with their own streams).
#include <iosfwd>
#include <string>
#include <vector>

namespace quarn::app {

// Runs the command line with `args` (without the program name); returns the exit code:
// 0 success, 1 a file that cannot be read or written, 2 a usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarn::app
