#pragma once
// The folders of the user running the program, as the operating system names them.
#include <string>

namespace quarn::platform {

// The user's roaming application-data folder (UTF-8), from the shell's known folders; empty where the system
// has none (Linux, where the environment's registry names it instead).
std::string RoamingAppDataFolder();

}  // namespace quarn::platform
