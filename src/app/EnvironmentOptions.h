#pragma once
// The environment options every front end takes (`vindra` and `vindra-gui`), on a CLI11 application.
#include <CLI/CLI.hpp>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "app/EnvironmentSetup.h"

namespace quarn::app {

// "X=DIR" for --drive; a usage error otherwise.
inline std::pair<char, std::string> ParseDriveOption(const std::string& text) {
  if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    throw CLI::ValidationError("--drive", "expects X=DIR, got '" + text + "'");
  }
  return {text[0], text.substr(2)};
}

inline void AddEnvironmentOptions(CLI::App& app, EnvironmentOptions& options) {
  auto* group = app.add_option_group("Environment");
  group->add_option("--reg", options.regFiles,
                    "a Wine registry file or a regedit export (repeatable; later files override earlier ones)")
      ->type_name("FILE")
      ->allow_extra_args(false);  // one file per --reg: the word after it is the command or an argument
  group->add_option("--prefix", options.prefix, "a Wine prefix: its user.reg and its drives")->type_name("DIR");
  group->add_option("--host", options.host, "an IDE host profile (JSON)")->type_name("FILE");
  group->add_option_function<std::vector<std::string>>(
           "--drive",
           [&options](const std::vector<std::string>& texts) {
             for (const std::string& text : texts) options.drives.push_back(ParseDriveOption(text));
           },
           "map a drive letter onto a folder (repeatable)")
      ->type_name("X=DIR")
      ->allow_extra_args(false);
  group->add_option("--appdata", options.appData, "the roaming application-data folder")->type_name("DIR");
  group->add_flag("--sample", options.sample,
                  "the embedded sample environment (on Windows the default is the system itself)");
  group->add_option("--settings", options.overlay, "the file that keeps Vindra's own settings")->type_name("FILE");
  // Hidden: for tests and benchmarks that must not depend on an X display.
  app.add_flag("--no-global-hotkeys", options.noGlobalHotKeys, "probe no global hot keys")->group("");
}

}  // namespace quarn::app
