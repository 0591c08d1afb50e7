#include "app/cli/Cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/EnvironmentOptions.h"
#include "app/Package.h"
#include "app/cli/CliContext.h"
#include "app/cli/HelpText.h"
#include "app/cli/TextLayout.h"
#include "platform/ScopeExit.h"

namespace quarn::app {

std::shared_ptr<platform::Environment> CliContext::Environment() {
  if (!environment_) {
    try {
      options.keyBindingsWhenAsked = !readsKeyBindings;
      environment_ = BuildEnvironment(options);
      if (usesIdeHost && options.warning) {
        if (!environment_->runningIde.empty()) {
          options.warning(
              "the loaded modules come from the running IDE (" + environment_->runningIde +
              "); the main menu, the packages and the key bindings from " +
              (options.host ? *options.host : std::string("the sample's IDE host profile (no --host given)")));
        } else if (environment_->sampleHostStandsIn) {
          options.warning(
              "no --host given: the main menu, the packages and the key bindings come from the sample's "
              "IDE host profile");
        }
      }
    } catch (const EnvironmentError& e) {
      throw CliError(e.what(), 1);
    }
    before_ = platform::Environment::Current();
    platform::Environment::SetCurrent(environment_);
  }
  return environment_;
}

CliContext::~CliContext() {
  // What the commands kept may still look at the environment.
  while (!kept_.empty()) kept_.pop_back();
  if (environment_ && platform::Environment::Current() == environment_) platform::Environment::SetCurrent(before_);
}

namespace {

// The command a help request stands in: the deepest one the words selected.
const CLI::App& SelectedCommand(const CLI::App& app) {
  const CLI::App* at = &app;
  while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
  return *at;
}

// `vindra help [COMMAND...]`: the help of the command named, as `vindra COMMAND --help` gives it.
void AddHelpCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand("help", "the help of a command, e.g. vindra help list");
  auto words = std::make_shared<std::vector<std::string>>();
  command->add_option("COMMAND", *words, "the command (and its subcommand, e.g. reg query)");
  command->callback([&app, &context, words] {
    CLI::App* at = &app;
    for (const std::string& word : *words) {
      try {
        at = at->get_subcommand(word);
      } catch (const CLI::OptionNotFound&) {
        throw CliError("unknown command '" + word + "' (see vindra --help)", 2);
      }
    }
    context.out << WrapHelp(CommandHelp(app, *at), context.terminalWidth);
  });
}

struct NamedCommand {
  std::string_view name;
  void (*add)(CLI::App&, CliContext&);
};

// In the order the help lists them.
constexpr NamedCommand kCommands[] = {
    {"elements", AddElementsCommand},   {"list", AddListCommand},
    {"lookup", AddLookupCommand},       {"reg", AddRegCommand},
    {"fileinfo", AddFileInfoCommand},   {"export", AddExportCommand},
    {"conflicts", AddConflictsCommand}, {"free", AddFreeCommand},
    {"diff", AddDiffCommand},           {"keyboard", AddKeyboardCommand},
};

// Help lists every command, and a command line that names none gets the error it gets with all of them there.
// A word that names a command without being one (an option's value) only sets up one command more.
bool NeedsEveryCommand(const std::vector<std::string>& args) {
  bool named = false;
  for (const std::string& arg : args) {
    if (arg == "help" || arg == "--help" || arg == "--help-all") return true;
    if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-' && arg.find('h') != std::string::npos) return true;
    for (const NamedCommand& command : kCommands) named = named || arg == command.name;
  }
  return !named;
}

// What a run builds, kept whole so that a process that ends right after the run can leave it standing.
struct Run {
  Run(std::ostream& out, std::ostream& err) : context(out, err) {}
  CliContext context;
  CLI::App app{"vindra: which keyboard shortcuts are taken in the Delphi IDE, by whom, and where they collide",
               "vindra"};
};

// Reachable from here (volatile, so that the store stays), what is left standing is no leak to a leak checker.
Run* volatile gLeftStanding = nullptr;

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const RunOptions& options) {
  auto run = std::make_unique<Run>(out, err);
  CliContext& context = run->context;
  CLI::App& app = run->app;
  const int terminalWidth = options.terminalWidth;
  context.terminalWidth = terminalWidth;
  // A message may quote what a file holds: it stays one line and moves no cursor.
  context.options.warning = [&err](const std::string& message) {
    err << "vindra: warning: " << VisibleControls(message) << '\n';
  };
  // "/path" is a path on every system, never "/option" as CLI11 reads it on Windows; the subcommands added
  // below take this over.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  app.fallthrough();  // environment options may stand after the subcommand too
  AddEnvironmentOptions(app, context.options);
  const bool every = options.setup == CommandSetup::Every || NeedsEveryCommand(args);
  for (const NamedCommand& command : kCommands) {
    if (every || std::find(args.begin(), args.end(), command.name) != args.end()) command.add(app, context);
  }
  app.set_version_flag("--version", std::string("vindra ") + VINDRA_VERSION);
  AddHelpCommand(app, context);

  shortcut::package::Startup();
  platform::ScopeExit end([&] {
    if (options.processEndsAfter) {
      gLeftStanding = run.release();
      return;
    }
    shortcut::package::Shutdown();
    run.reset();
  });

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << WrapHelp(CommandHelp(app, SelectedCommand(app)), terminalWidth);
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << WrapHelp(app.help("", CLI::AppFormatMode::All), terminalWidth);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    // A word where a command belongs is reported as such, not as a missing command.
    if (const auto words = app.remaining(true); dynamic_cast<const CLI::RequiredError*>(&e) && !words.empty()) {
      err << "vindra: unknown command '" << VisibleControls(words.front()) << "' (see vindra --help)\n";
      return 2;
    }
    err << "vindra: " << VisibleControls(e.what()) << " (see vindra --help)\n";
    return 2;
  } catch (const CliError& e) {
    err << "vindra: " << VisibleControls(e.what()) << "\n";
    return e.ExitCode();
  } catch (const std::exception& e) {
    err << "vindra: " << VisibleControls(e.what()) << "\n";
    return 1;
  } catch (...) {
    err << "vindra: an unexpected error stopped the command\n";
    return 1;
  }
  return context.exitCode;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int terminalWidth) {
  return RunCli(args, out, err, RunOptions{.terminalWidth = terminalWidth});
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const RunOptions& options) {
  const int code = RunCommand(args, out, err, options);
  // Output that did not arrive (a full disk, a closed pipe) is a failure, however well the command went.
  const bool lost = out.fail();
  out.clear();  // a failed stream would not even try to flush, and the flush gives the reason
  errno = 0;
  out.flush();
  if (!lost && !out.fail()) return code;
  const int error = errno;
  err << "vindra: cannot write standard output" << (error != 0 ? std::string(": ") + std::strerror(error) : "") << "\n";
  return code != 0 ? code : 1;
}

}  // namespace quarn::app
