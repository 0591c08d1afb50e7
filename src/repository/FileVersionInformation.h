#pragma once
// A file's version resource, read once at first use through the system services it is given.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "repository/IFileVersionInformation.h"
#include "repository/ISystem.h"

namespace quarn::shortcut::repository {

class TFileVersionInformation final : public IFileVersionInformation {
public:
  // Only stores its arguments: the file is read at the first use of any operation.
  TFileVersionInformation(std::string AFileName, std::shared_ptr<repository::ISystemRepository> ASystemRepository);

  tagVS_FIXEDFILEINFO GetFileVersion() override;
  std::uint32_t GetCount() override;
  // Throw std::out_of_range for a position outside 0 to Count - 1, unless the reading failed.
  std::string GetFieldName(int AIndex) override;
  std::string GetFieldValue(int AIndex) override;
  std::string GetFieldString(TVersionInformation AIndex) override;
  bool HasErrored() override;

private:
  using TValue = std::pair<TVersionInformation, std::string>;

  void Ensure();
  void PopulateVersionInformation();
  void AddValue(TVersionInformation AKind, std::string AText);
  const TValue& ValueAt(int AIndex) const;

  std::string FFileName;
  std::shared_ptr<repository::ISystemRepository> FSystemRepository;
  std::optional<std::vector<TValue>> FValuesList;  // empty until the file has been read
  std::map<TVersionInformation, std::string> FValuesDictionary;
  tagVS_FIXEDFILEINFO FVersionFixedFileInfo{};
};

// The thirteen fields of a fixed record under their Windows names, in the record's order, for display.
std::vector<std::pair<std::string, std::uint32_t>> FixedFileInfoFields(const tagVS_FIXEDFILEINFO& AInfo);

// "a.b.c.d" from the high and low words of a version (dwFileVersionMS and dwFileVersionLS, for example).
std::string FormatVersion(std::uint32_t AMostSignificant, std::uint32_t ALeastSignificant);

}  // namespace quarn::shortcut::repository
