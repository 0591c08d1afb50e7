#include "app/cli/Cli.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <ostream>

#include "app/Package.h"
#include "app/cli/CliContext.h"

namespace quarn::app {

std::shared_ptr<platform::Environment> CliContext::Environment() {
  if (!environment_) {
    try {
      environment_ = BuildEnvironment(options);
    } catch (const EnvironmentError& e) {
      throw CliError(e.what(), 1);
    }
    platform::Environment::SetCurrent(environment_);
  }
  return environment_;
}

namespace {

// Parses "X=DIR" for --drive.
std::pair<char, std::string> ParseDrive(const std::string& text) {
  if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    throw CliError("--drive expects X=DIR, got '" + text + "'", 2);
  }
  return {text[0], text.substr(2)};
}

void AddEnvironmentOptions(CLI::App& app, CliContext& context) {
  auto* group = app.add_option_group("Environment");
  group->add_option("--reg", context.options.regFiles,
                    "a Wine registry file or a regedit export (repeatable; later files override earlier ones)")
      ->type_name("FILE");
  group->add_option("--prefix", context.options.prefix, "a Wine prefix: its user.reg and its drives")->type_name("DIR");
  group->add_option("--host", context.options.host, "an IDE host profile (JSON)")->type_name("FILE");
  group->add_option_function<std::vector<std::string>>(
           "--drive",
           [&context](const std::vector<std::string>& texts) {
             for (const std::string& text : texts) context.options.drives.push_back(ParseDrive(text));
           },
           "map a drive letter onto a folder (repeatable)")
      ->type_name("X=DIR");
  group->add_option("--appdata", context.options.appData, "the roaming application-data folder")->type_name("DIR");
  group->add_option("--settings", context.options.overlay, "the file that keeps Vindra's own settings")->type_name("FILE");
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int terminalWidth) {
  CliContext context(out, err);
  context.terminalWidth = terminalWidth;
  CLI::App app{"vindra: which keyboard shortcuts are taken in the Delphi IDE, by whom, and where they collide",
               "vindra"};
  app.require_subcommand(1);
  app.fallthrough();  // environment options may stand after the subcommand too
  AddEnvironmentOptions(app, context);
  AddElementsCommand(app, context);
  AddListCommand(app, context);
  AddLookupCommand(app, context);
  AddRegCommand(app, context);
  AddFileInfoCommand(app, context);

  shortcut::package::Startup();
  struct Shutdown {
    ~Shutdown() { shortcut::package::Shutdown(); }
  } shutdown;

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "vindra: " << e.what() << " (see vindra --help)\n";
    return 2;
  } catch (const CliError& e) {
    err << "vindra: " << e.what() << "\n";
    return e.ExitCode();
  } catch (const std::exception& e) {
    err << "vindra: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quarn::app
