#include "app/EnvironmentSetup.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/Desktop.h"
#include "platform/Process.h"
#include "platform/WinTypes.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"
#include "platform/files/RegularFile.h"
#include "platform/files/UserFolders.h"
#include "platform/hotkey/HotKeyService.h"
#include "platform/ide/HostProfile.h"
#include "platform/ide/RunningIde.h"
#include "platform/registry/LiveRegistry.h"
#include "platform/registry/RegistryQuery.h"
#include "platform/registry/RegistryStore.h"

#ifndef VINDRA_SAMPLES_DIR
#define VINDRA_SAMPLES_DIR "samples"
#endif
#ifndef VINDRA_SAMPLE_DRIVE_C
#define VINDRA_SAMPLE_DRIVE_C "sample-env/drive_c"
#endif

namespace quarn::app {
namespace fs = std::filesystem;
namespace {

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The sample's registry: the IDE's user.reg, then each add-on expert's file in name order.
std::vector<std::string> SampleRegistryFiles(const fs::path& samples) {
  std::vector<std::string> files{platform::PathToUtf8(samples / "user.reg")};
  std::vector<std::string> experts;
  std::error_code ec;
  for (fs::directory_iterator it(samples / "registry", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".reg") experts.push_back(platform::PathToUtf8(it->path()));
  }
  std::sort(experts.begin(), experts.end());
  files.insert(files.end(), experts.begin(), experts.end());
  return files;
}

}  // namespace

namespace {

// An installed program finds the sample beside itself: <prefix>/bin/vindra and <prefix>/share/vindra/. The
// folder is used when it is there; a program run from its build tree uses the build's paths.
std::optional<fs::path> InstalledShare() {
  const std::optional<fs::path> self = platform::CurrentExecutable();
  if (!self) return std::nullopt;
  std::error_code ec;
  fs::path share = self->parent_path().parent_path() / "share" / "vindra";
  if (!fs::is_directory(share / "samples", ec)) return std::nullopt;
  return share;
}

std::string InstalledOr(const char* variable, const char* below, const char* built) {
  if (const char* value = std::getenv(variable); value && *value) return value;
  static const std::optional<fs::path> share = InstalledShare();
  if (share) return (*share / below).string();
  return built;
}

}  // namespace

std::string SamplesDirectory() { return InstalledOr("VINDRA_SAMPLES", "samples", VINDRA_SAMPLES_DIR); }
std::string SampleDriveC() { return InstalledOr("VINDRA_SAMPLE_DRIVE_C", "sample-env/drive_c", VINDRA_SAMPLE_DRIVE_C); }

std::shared_ptr<platform::Environment> BuildEnvironment(const EnvironmentOptions& options) {
  auto environment = std::make_shared<platform::Environment>();
  environment->processId = platform::CurrentProcessId();
  environment->files = std::make_shared<platform::FileSystem>();
  // Where the system has a registry of its own (Windows), a run that names no environment reads that one, the
  // user's files as they are and the running IDE; elsewhere it runs on the embedded sample.
  std::unique_ptr<platform::registry::LiveRegistry> live =
      options.NamesAnEnvironment() || options.sample ? nullptr : platform::registry::OpenLiveRegistry();
  const bool sample = !options.NamesAnEnvironment() && !live;
  const fs::path samples = platform::PathFromUtf8(SamplesDirectory());

  // Drives: the sample's drive C:, or the prefix's drives; --drive mappings come last and win.
  std::vector<std::string> registryFiles;
  if (sample) {
    std::error_code ec;
    if (!fs::is_directory(SampleDriveC(), ec)) {
      throw EnvironmentError(SampleDriveC() + ": the sample environment has not been built (run scripts/build)");
    }
    environment->files->MapDrive('c', platform::PathFromUtf8(SampleDriveC()));
    registryFiles = SampleRegistryFiles(samples);
  }
  if (options.prefix) {
    std::error_code ec;
    const fs::path prefix = platform::PathFromUtf8(*options.prefix);
    if (!fs::is_directory(prefix, ec)) throw EnvironmentError(*options.prefix + ": not a Wine prefix folder");
    const fs::path userReg = prefix / "user.reg";
    // One that is there but no regular file (a FIFO, a folder) is refused as such when it is read.
    if (fs::status(userReg, ec).type() == fs::file_type::not_found)
      throw EnvironmentError(*options.prefix + ": no user.reg in this Wine prefix");
    environment->files->MapWinePrefix(prefix);
    registryFiles.push_back(platform::PathToUtf8(userReg));
  }
  // A folder named on the command line that is not there is a mistake to say, not an empty drive.
  for (const auto& [letter, directory] : options.drives) {
    std::error_code ec;
    if (!fs::is_directory(platform::PathFromUtf8(directory), ec)) {
      throw EnvironmentError(directory + ": no such folder (given to --drive)");
    }
    environment->files->MapDrive(letter, platform::PathFromUtf8(directory));
  }
  registryFiles.insert(registryFiles.end(), options.regFiles.begin(), options.regFiles.end());

  // HKEY_CURRENT_USER: the files in order (later ones win), then our own settings over them.
  platform::registry::WarningSink warn = options.warning;
  if (!warn) warn = [](const std::string& message) { std::cerr << "vindra: warning: " << message << '\n'; };
  auto registry = std::make_shared<platform::registry::RegistryStore>(warn);
  try {
    for (const std::string& file : registryFiles) registry->ImportFile(file);
    if (live) {
      // Our own settings are then kept in that registry, below the IDE's key.
      registry->AttachLiveRegistry(std::move(live));
    } else {
      registry->AttachOverlay(options.overlay ? *options.overlay
                                              : platform::registry::RegistryStore::DefaultOverlayPath());
    }
  } catch (const platform::registry::RegistryFileError& e) {
    throw EnvironmentError(e.what());
  } catch (const platform::FileReadError& e) {  // out of memory
    throw EnvironmentError(e.what());
  }

  // The IDE: the host profile given, else the sample's, which stands for a default RAD Studio 10.3.
  const std::string hostProfile = options.host ? *options.host : platform::PathToUtf8(samples / "host.json");
  environment->sampleHostStandsIn = !sample && !options.host;
  try {
    platform::ide::HostProfile profile = platform::ide::LoadHostProfile(
        hostProfile, options.keyBindingsWhenAsked ? platform::ide::KeyBindingsRead::WhenAsked
                                                  : platform::ide::KeyBindingsRead::AtOnce);
    environment->ide = std::move(profile.host);
    environment->modules = std::move(profile.modules);
  } catch (const platform::ide::HostProfileError& e) {
    throw EnvironmentError(e.what());
  }
  // The modules a running IDE has loaded are the real ones: its own list replaces the profile's.
  if (registry->IsLive()) {
    if (auto running = platform::ide::FindRunningIde()) {
      environment->modules = std::move(running->modules);
      environment->runningIde = running->executable + ", process " + std::to_string(running->processId);
    }
  }

  // The roaming application-data folder: as given, else where the user's own registry says it is.
  if (options.appData) {
    if (!environment->files->DirectoryExists(*options.appData, true)) {
      throw EnvironmentError(*options.appData + ": no such folder (given to --appdata)");
    }
    environment->files->SetAppDataDirectory(*options.appData);
  } else if (registry->IsLive()) {
    environment->files->SetAppDataDirectory(platform::RoamingAppDataFolder());
  } else if (const auto value = registry->FindValue(kShellFolders, "AppData");
             value && (value->type == platform::REG_SZ || value->type == platform::REG_EXPAND_SZ)) {
    environment->files->SetAppDataDirectory(
        platform::registry::DecodeText(std::vector<std::uint8_t>(value->data.begin(), value->data.end())));
  }
  environment->registry = std::move(registry);

  environment->hotKeys = options.noGlobalHotKeys ? platform::hotkey::MakeNoGlobalHotKeyService()
                                                 : platform::hotkey::MakeDefaultHotKeyService();
  environment->desktop = std::make_shared<platform::Desktop>();
  return environment;
}

}  // namespace quarn::app
