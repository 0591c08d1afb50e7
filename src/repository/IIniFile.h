#pragma once
// Read-only access to one INI file held in memory.
#include <memory>
#include <string>

namespace quarn::shortcut::repository {

class IIniFileRepository {
public:
  virtual ~IIniFileRepository() = default;
  // Loads the file unless the same name (without case) is held; a missing file gives an empty INI file.
  virtual void OpenFile(const std::string& AFileName) = 0;
  virtual bool Exists(const std::string& ASection, const std::string& AIdent) = 0;
  // The key's value; ADefault when the section or key is absent.
  virtual std::string ReadString(const std::string& ASection, const std::string& AIdent,
                                 const std::string& ADefault) = 0;
};

using IIniFileRepositoryPtr = std::shared_ptr<IIniFileRepository>;

}  // namespace quarn::shortcut::repository
