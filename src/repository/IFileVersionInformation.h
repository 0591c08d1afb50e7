#pragma once
// A file's version resource: its fixed record and its named text fields.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

namespace quarn::shortcut::repository {

using platform::tagVS_FIXEDFILEINFO;

enum class TVersionInformation : std::uint8_t {
  Error,
  Author,
  Comments,
  CompanyName,
  FileDescription,
  FileVersion,
  InternalName,
  LegalCopyright,
  LegalTrademarks,
  OriginalFilename,
  PrivateBuild,
  ProductName,
  ProductVersion,
  SpecialBuild,
};

inline constexpr std::size_t kVersionInformationCount = 14;

// Display names, indexed by TVersionInformation.
inline constexpr std::array<const char*, kVersionInformationCount> TVersionInformationDetails = {
    "ERROR:",        "Author",        "Comments",        "Company Name",     "File Description",
    "File Version",  "Internal Name", "Legal Copyright", "Legal TradeMarks", "Original Filename",
    "Private Build", "Product Name",  "Product Version", "Special Build"};

// Identifiers, letter for letter the names looked up in the string table; indexed by TVersionInformation.
inline constexpr std::array<const char*, kVersionInformationCount> TVersionInformationNames = {
    "Error",        "Author",       "Comments",       "CompanyName",     "FileDescription",
    "FileVersion",  "InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename",
    "PrivateBuild", "ProductName",  "ProductVersion", "SpecialBuild"};

class IFileVersionInformation {
public:
  virtual ~IFileVersionInformation() = default;
  virtual tagVS_FIXEDFILEINFO GetFileVersion() = 0;
  // Text fields found, or 1 when the reading failed.
  virtual std::uint32_t GetCount() = 0;
  virtual std::string GetFieldName(int AIndex) = 0;
  virtual std::string GetFieldValue(int AIndex) = 0;
  virtual std::string GetFieldString(TVersionInformation AIndex) = 0;
  virtual bool HasErrored() = 0;
};

using IFileVersionInformationPtr = std::shared_ptr<IFileVersionInformation>;

}  // namespace quarn::shortcut::repository
