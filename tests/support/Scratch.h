#pragma once
// What tests need from the system on every one it runs on: a new temporary folder of their own, and a
// variable of the process environment set or removed.
#include <filesystem>
#include <optional>
#include <string>

namespace quarn::test {

// A new, empty folder below the system's temporary folder, named PREFIX-RANDOM; never one that was there.
std::filesystem::path MakeScratchFolder(const std::string& prefix);

// Removes FOLDER and everything below it, each entry tried once; nothing to do if it is not there. On failure
// (on Windows, a file a test left open) it names the entry and the reason on stderr, leaves the rest and gives
// false: libstdc++'s remove_all tries such an entry again and again there, and the test would hang to its timeout.
bool RemoveScratchFolder(const std::filesystem::path& folder) noexcept;

// Sets the process environment's variable NAME to VALUE, or removes it for nullopt.
void SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value);

}  // namespace quarn::test
