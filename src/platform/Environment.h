#pragma once
// The stand-in for "the machine the IDE runs on": everything the platform functions reach. The repository
// factory hands the current environment to every repository it makes; tests build environments of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScanCache.h"

namespace quarn::platform {

namespace registry {
class RegistryStore;
}
namespace ide {
class IdeHost;
}
namespace hotkey {
class HotKeyService;
}
class FileSystem;
class AtomTable;
class Desktop;

// One module loaded into the IDE process, as the tool-help snapshot lists it.
struct ModuleEntry {
  std::string name;  // file name, e.g. "coreide260.bpl"
  std::string path;  // full Windows path
  std::uint32_t base = 0;
  std::uint32_t size = 0;
};

struct Environment {
  std::shared_ptr<registry::RegistryStore> registry;  // HKEY_CURRENT_USER: imported layers plus our overlay
  std::shared_ptr<FileSystem> files;  // drive map and the application-data folder
  std::shared_ptr<ide::IdeHost> ide;  // what the IDE's Tools API gives; may be empty
  std::vector<ModuleEntry> modules;  // the IDE process's loaded modules
  std::shared_ptr<hotkey::HotKeyService> hotKeys;  // global hot-key registration
  std::shared_ptr<AtomTable> atoms;  // global atom table
  std::shared_ptr<Desktop> desktop;  // save dialog and the desktop's opener
  std::uint32_t processId = 0;
  std::shared_ptr<ScanCaches> scans = std::make_shared<ScanCaches>();  // what the open scans have read
  // The IDE host is the sample's profile, standing in for one the user did not give (--prefix or --reg
  // without --host): its main menu, packages and key bindings are the sample's, not the user's.
  bool sampleHostStandsIn = false;
  // The modules are those of a running IDE process ("bds.exe, process 1234"), not the host profile's; empty
  // otherwise.
  std::string runningIde;

  // The environment the program runs in; set once by the front end before anything is scanned.
  static std::shared_ptr<Environment> Current();
  static void SetCurrent(std::shared_ptr<Environment> environment);
};

// The calling thread's open scan of the environment; nullptr outside one, or without an environment.
std::shared_ptr<ScanCache> CurrentScan(const Environment* environment);

// The calling thread's last error code, as GetLastError / SetLastError keep it.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);

}  // namespace quarn::platform
