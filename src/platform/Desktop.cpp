/*
 * Asks the installed chooser for a file name and turns an empty answer into nullopt, like a
 * cancel.
 */
#include "platform/Desktop.h"

namespace quarn::platform {

std::optional<std::string> Desktop::ChooseSaveFile(const SaveFileRequest& request) const {
  if (!chooser_) return std::nullopt;
  std::optional<std::string> chosen = chooser_(request);
  if (chosen && chosen->empty()) return std::nullopt;
  return chosen;
}

}  // namespace quarn::platform
