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
  const auto load = [&] {
    auto ini = std::make_shared<platform::ini::IniFile>();
    auto bytes = ReadFileBytes(environment_.get(), AFileName);
    if (!bytes) return ini;
    try {
      ini->Load(std::move(*bytes));
    } catch (const std::length_error&) {
      ini->Clear();
    } catch (const std::bad_alloc&) {
      throw platform::FileOutOfMemoryError(AFileName);
    }
    return ini;
  };
  FMemIniFile.reset();
  // Read once per scan, however many readers open it; a failure is reported to each of them.
  const auto scan = platform::CurrentScan(environment_.get());
  FMemIniFile = scan ? scan->Get<const platform::ini::IniFile>(AFileName, load) : load();
}

bool TIniFileRepository::Exists(const std::string& ASection, const std::string& AIdent) {
  return FMemIniFile && FMemIniFile->Exists(ASection, AIdent);
}

std::string TIniFileRepository::ReadString(const std::string& ASection, const std::string& AIdent,
                                           const std::string& ADefault) {
  if (!FMemIniFile) return ADefault;
  return FMemIniFile->ReadString(ASection, AIdent, ADefault);
}

}  // namespace quarn::shortcut::repository
