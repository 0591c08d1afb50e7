#include "repository/FileBytes.h"

#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"
#include "platform/files/RegularFile.h"

namespace quarn::shortcut::repository {

std::optional<std::string> ReadFileBytes(const platform::Environment* environment, std::string_view fileName) {
  using Reason = platform::FileReadError::Reason;
  if (fileName.empty()) return std::nullopt;
  try {
    if (environment != nullptr && environment->files) {
      return environment->files->ReadFile(fileName, platform::kAddOnFileLimit);
    }
    return platform::ReadRegularFile(platform::PathFromUtf8(fileName), platform::kAddOnFileLimit);
  } catch (const platform::FileReadError& e) {
    if (e.Why() == Reason::Missing || e.Why() == Reason::Folder || e.Why() == Reason::Unreadable) return std::nullopt;
    throw;
  }
}

}  // namespace quarn::shortcut::repository
