#pragma once
// What every subcommand shares: the streams, the environment options, and the exit-code conventions.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/EnvironmentSetup.h"

namespace quarn::app {

// An error the command line reports in one line; exitCode 1 for files, 2 for usage.
class CliError : public std::runtime_error {
public:
  CliError(const std::string& message, int exitCode) : std::runtime_error(message), exitCode_(exitCode) {}
  int ExitCode() const { return exitCode_; }

private:
  int exitCode_;
};

struct CliContext {
  CliContext(std::ostream& o, std::ostream& e) : out(o), err(e) {}
  // The run's environment stops being the process's current one when the run ends, so that its files are
  // closed (Windows keeps a folder with an open file from being removed).
  ~CliContext();
  CliContext(const CliContext&) = delete;
  CliContext& operator=(const CliContext&) = delete;
  std::ostream& out;
  std::ostream& err;
  EnvironmentOptions options;
  int terminalWidth = 0;  // 0 when the output is not a terminal
  int exitCode = 0;  // what a command that succeeded exits with (1 for `diff --exit-code` with differences)
  // Set by commands that never read the IDE host (reg query, fileinfo): the sample host standing in for a
  // missing --host is then not worth a warning.
  bool usesIdeHost = true;
  // Cleared by commands that never look at the IDE's key bindings (all but lookup and export): the host
  // profile's keyboards are then read only if something asks for them after all, and a damaged one is reported
  // then. A command that shows bindings leaves it set, so that a damaged profile stops it before it starts.
  bool readsKeyBindings = true;

  // Builds the environment from the options once, installs it as the process's current one and returns it.
  // Raises CliError (exit code 1) when a file cannot be read or parsed.
  std::shared_ptr<platform::Environment> Environment();

  // Keeps what a command built for its answer until the run ends (taken down last made, first), so that a
  // process that ends right after the run can leave it to the process's end instead of freeing it piece by piece.
  template <class T>
  T& Keep(std::shared_ptr<T> object) {
    T& kept = *object;
    kept_.push_back(std::move(object));
    return kept;
  }

private:
  std::shared_ptr<platform::Environment> environment_;
  std::shared_ptr<platform::Environment> before_;  // the current environment the run replaced
  std::vector<std::shared_ptr<const void>> kept_;
};

// Each subcommand adds itself to the application; its callback does the work.
void AddElementsCommand(CLI::App& app, CliContext& context);
void AddListCommand(CLI::App& app, CliContext& context);
void AddLookupCommand(CLI::App& app, CliContext& context);
void AddRegCommand(CLI::App& app, CliContext& context);
void AddFileInfoCommand(CLI::App& app, CliContext& context);
void AddExportCommand(CLI::App& app, CliContext& context);
void AddConflictsCommand(CLI::App& app, CliContext& context);
void AddFreeCommand(CLI::App& app, CliContext& context);
void AddDiffCommand(CLI::App& app, CliContext& context);
void AddKeyboardCommand(CLI::App& app, CliContext& context);

}  // namespace quarn::app
