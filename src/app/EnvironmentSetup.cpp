#include "app/EnvironmentSetup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/files/FileSystem.h"
#include "platform/registry/RegistryStore.h"

#ifndef VINDRA_SAMPLES_DIR
#define VINDRA_SAMPLES_DIR "samples"
#endif

namespace quarn::app {
namespace fs = std::filesystem;

std::string SamplesDirectory() {
  if (const char* dir = std::getenv("VINDRA_SAMPLES"); dir && *dir) return dir;
  return VINDRA_SAMPLES_DIR;
}

std::shared_ptr<platform::Environment> BuildEnvironment(const EnvironmentOptions& options) {
  auto environment = std::make_shared<platform::Environment>();
  environment->processId = static_cast<std::uint32_t>(::getpid());
  environment->files = std::make_shared<platform::FileSystem>();

  if (options.prefix) {
    std::error_code ec;
    if (!fs::is_directory(*options.prefix, ec)) throw EnvironmentError(*options.prefix + ": not a Wine prefix folder");
    environment->files->MapWinePrefix(*options.prefix);
  }
  for (const auto& [letter, directory] : options.drives) environment->files->MapDrive(letter, directory);

  // HKEY_CURRENT_USER: the prefix's user.reg, then the --reg files in order (later ones win), then our overlay.
  platform::registry::WarningSink warn = options.warning;
  if (!warn) warn = [](const std::string& message) { std::cerr << "vindra: warning: " << message << '\n'; };
  auto registry = std::make_shared<platform::registry::RegistryStore>(warn);
  try {
    if (options.prefix) registry->ImportFile((fs::path(*options.prefix) / "user.reg").string());
    for (const std::string& file : options.regFiles) registry->ImportFile(file);
  } catch (const platform::registry::RegistryFileError& e) {
    throw EnvironmentError(e.what());
  }
  registry->AttachOverlay(options.overlay ? *options.overlay : platform::registry::RegistryStore::DefaultOverlayPath());
  environment->registry = std::move(registry);
  if (options.appData) environment->files->SetAppDataDirectory(*options.appData);
  return environment;
}

}  // namespace quarn::app
