#pragma once
// Builds the environment the program runs in from the command line's environment options: registry files,
// a Wine prefix, an IDE host profile, drive mappings, the application-data folder, or the embedded sample.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Environment.h"

namespace quarn::app {

struct EnvironmentOptions {
  std::vector<std::string> regFiles;  // Wine registry files or regedit exports, later ones win
  std::optional<std::string> prefix;  // a Wine prefix
  std::optional<std::string> host;  // an IDE host profile (JSON)
  std::vector<std::pair<char, std::string>> drives;  // X=DIR
  std::optional<std::string> appData;  // the roaming application-data folder
  std::optional<std::string> overlay;  // where our own settings are kept (default: XDG config)
  std::function<void(const std::string&)> warning;  // one-line warnings (default: stderr)
  bool noGlobalHotKeys = false;  // probe no global hot keys (no X11 display is asked)
  bool sample = false;  // the embedded sample even where the system has a registry
  // The host profile's key bindings are read when first asked for, not with the rest: for a run that does not
  // look at them, which then neither pays for them nor fails on a damaged one.
  bool keyBindingsWhenAsked = false;

  bool NamesAnEnvironment() const { return !regFiles.empty() || prefix.has_value(); }
};

// A file that cannot be read or parsed; the message names the file (and the line, where there is one).
class EnvironmentError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The folder of the embedded sample environment: $VINDRA_SAMPLES, else the one this build was made from.
std::string SamplesDirectory();
// The sample's drive C: as the build assembles it: $VINDRA_SAMPLE_DRIVE_C, else this build's.
std::string SampleDriveC();

std::shared_ptr<platform::Environment> BuildEnvironment(const EnvironmentOptions& options);

}  // namespace quarn::app
