#pragma once
// The `vindra` command line, runnable in-process (the tests call it with their own streams).
#include <iosfwd>
#include <string>
#include <vector>

namespace quarn::app {

// Which commands a run sets up before it parses its words. Setting up every command's options costs more than
// most commands' own work, so a run sets up only the commands its words name, and every one when it asks for
// help or names none (so that the help and the error are the same). Every is there to compare the two.
enum class CommandSetup { Named, Every };

struct RunOptions {
  // The width of the terminal `out` writes to, 0 when it is not a terminal.
  int terminalWidth = 0;
  CommandSetup setup = CommandSetup::Named;
  // Set by a process that ends right after the run: what the run built is then left to the process's end,
  // which takes it away at once, instead of being freed piece by piece (a few percent of a short run).
  bool processEndsAfter = false;
};

// Runs the command line with `args` (without the program name); returns the exit code:
// 0 success, 1 a file that cannot be read or written (`out` among them: a write to it that failed), 2 a usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const RunOptions& options);
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int terminalWidth = 0);

}  // namespace quarn::app
