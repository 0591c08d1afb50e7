#include "repository/IniFile.h"

#include <new>
#include <stdexcept>

#include "platform/files/RegularFile.h"
#include "platform/text/Text.h"
#include "repository/FileBytes.h"

namespace quarn::shortcut::repository {

TIniFileRepository::TIniFileRepository(std::shared_ptr<platform::Environment> environment)
    : environment_(std::move(environment)) {}

void TIniFileRepository::OpenFile(const std::string& AFileName) {
  if (platform::text::SameText(AFileName, fileName_)) return;
  fileName_ = AFileName;
  // A file that cannot be read (or is beyond the reader's 2 GiB) is an empty INI file, not an error; one that
  // is no file at all, too large, or more than memory holds is (see ReadFileBytes).
  FMemIniFile.Clear();
  auto bytes = ReadFileBytes(environment_.get(), AFileName);
  if (!bytes) return;
  try {
    FMemIniFile.Load(std::move(*bytes));
  } catch (const std::length_error&) {
    FMemIniFile.Clear();
  } catch (const std::bad_alloc&) {
    FMemIniFile.Clear();
    throw platform::FileOutOfMemoryError(AFileName);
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
