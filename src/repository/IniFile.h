#pragma once
// The INI-file repository: one INI file held in memory, read through the environment's file system.
#include <memory>
#include <string>

#include "platform/Environment.h"
#include "platform/ini/IniFile.h"
#include "repository/IIniFile.h"

namespace quarn::shortcut::repository {

class TIniFileRepository final : public IIniFileRepository {
public:
  explicit TIniFileRepository(std::shared_ptr<platform::Environment> environment);

  void OpenFile(const std::string& AFileName) override;
  bool Exists(const std::string& ASection, const std::string& AIdent) override;
  std::string ReadString(const std::string& ASection, const std::string& AIdent, const std::string& ADefault) override;

private:
  std::shared_ptr<platform::Environment> environment_;
  std::shared_ptr<const platform::ini::IniFile> FMemIniFile;  // shared with the other readers of a scan
  std::string fileName_;  // the name last opened; the reader starts with an empty one
};

}  // namespace quarn::shortcut::repository
