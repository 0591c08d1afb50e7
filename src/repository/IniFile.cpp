#include "repository/IniFile.h"

#include <stdexcept>

#include "platform/text/Text.h"
#include "repository/FileBytes.h"

namespace quarn::shortcut::repository {

TIniFileRepository::TIniFileRepository(std::shared_ptr<platform::Environment> environment)
    : environment_(std::move(environment)) {}

void TIniFileRepository::OpenFile(const std::string& AFileName) {
  if (platform::text::SameText(AFileName, fileName_)) return;
  fileName_ = AFileName;
  // A file that cannot be read (or is beyond the reader's 2 GiB) is an empty INI file, not an error.
  auto bytes = ReadFileBytes(environment_.get(), AFileName);
  FMemIniFile.Clear();
  if (!bytes) return;
  try {
    FMemIniFile.Load(std::move(*bytes));
  } catch (const std::length_error&) {
    FMemIniFile.Clear();
  }
}

bool TIniFileRepository::Exists(const std::string& ASection, const std::string& AIdent) {
  return FMemIniFile.Exists(ASection, AIdent);
}

std::string TIniFileRepository::ReadString(const std::string& ASection, const std::string& AIdent,
                                           const std::string& ADefault) {
  return FMemIniFile.ReadString(ASection, AIdent, ADefault);
}

}  // namespace quarn::shortcut::repository
