#include "repository/FileVersionInformation.h"

#include <climits>
#include <cstring>
#include <stdexcept>

#include "platform/ScopeExit.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::repository {
namespace {

constexpr const char* kTranslationSubBlock = "\\VarFileInfo\\Translation";
constexpr const char* kRootSubBlock = "\\";

// The UTF-16 text at `AValue`: at most `ALength` characters, up to the first null.
std::string TextAt(const void* AValue, std::uint32_t ALength) {
  const auto* bytes = static_cast<const unsigned char*>(AValue);
  std::u16string text;
  for (std::uint32_t i = 0; i < ALength; ++i) {
    char16_t c;
    std::memcpy(&c, bytes + 2 * std::size_t{i}, sizeof c);
    if (c == 0) break;
    text.push_back(c);
  }
  return platform::text::Utf16ToUtf8(text);
}

}  // namespace

TFileVersionInformation::TFileVersionInformation(std::string AFileName,
                                                 std::shared_ptr<repository::ISystemRepository> ASystemRepository)
    : FFileName(std::move(AFileName)), FSystemRepository(std::move(ASystemRepository)) {}

void TFileVersionInformation::Ensure() {
  if (FValuesList) return;
  FValuesList.emplace();
  // A raised reading leaves nothing half-read behind: the next use reads again.
  platform::ScopeExit forget([this] {
    FValuesList.reset();
    FValuesDictionary.clear();
    FVersionFixedFileInfo = {};
  });
  PopulateVersionInformation();
  forget.Release();
}

void TFileVersionInformation::AddValue(TVersionInformation AKind, std::string AText) {
  FValuesDictionary[AKind] = AText;
  FValuesList->emplace_back(AKind, std::move(AText));
}

void TFileVersionInformation::PopulateVersionInformation() {
  repository::ISystemRepository& system = *FSystemRepository;
  std::uint32_t handle = 0;
  const std::uint32_t size = system.GetFileVersionInfoSize(FFileName, handle);
  if (size == 0 || size > static_cast<std::uint32_t>(INT_MAX)) {
    AddValue(TVersionInformation::Error, platform::text::Format("%u", system.GetLastError()));
    return;
  }
  void* buffer = nullptr;
  system.GetMem(buffer, static_cast<int>(size));
  // The buffer goes back on every way out of the reading, also when a query raises.
  platform::ScopeExit freeBuffer([&] {
    if (buffer != nullptr) system.FreeMem(buffer);
  });
  // Querying a buffer that was never filled would walk whatever the memory held.
  if (!system.GetFileVersionInfo(FFileName, 0, size, buffer)) {
    AddValue(TVersionInformation::Error, platform::text::Format("%u", system.GetLastError()));
    return;
  }

  const void* value = nullptr;
  std::uint32_t length = 0;
  std::optional<std::uint32_t> translation;
  if (system.VerQueryValue(buffer, kTranslationSubBlock, value, length) && value != nullptr && length >= 4) {
    std::uint32_t first;
    std::memcpy(&first, value, sizeof first);
    translation = first;
  }

  value = nullptr;
  length = 0;
  if (system.VerQueryValue(buffer, kRootSubBlock, value, length) && value != nullptr &&
      length >= sizeof(tagVS_FIXEDFILEINFO))
    std::memcpy(&FVersionFixedFileInfo, value, sizeof FVersionFixedFileInfo);

  // Without a translation table there is no string table to look in: the fields stay empty.
  if (!translation) return;
  const std::string prefix =
      platform::text::Format("\\StringFileInfo\\%4.4x%4.4x\\", *translation & 0xFFFF, *translation >> 16);
  for (std::size_t kind = static_cast<std::size_t>(TVersionInformation::Author);
       kind <= static_cast<std::size_t>(TVersionInformation::SpecialBuild); ++kind) {
    value = nullptr;
    length = 0;
    if (!system.VerQueryValue(buffer, prefix + TVersionInformationNames[kind], value, length) || value == nullptr)
      continue;
    std::string text = TextAt(value, length);
    if (!text.empty()) AddValue(static_cast<TVersionInformation>(kind), std::move(text));
  }
}

const TFileVersionInformation::TValue& TFileVersionInformation::ValueAt(int AIndex) const {
  if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FValuesList->size())
    throw std::out_of_range(platform::text::Format("List index out of bounds (%d)", AIndex));
  return (*FValuesList)[static_cast<std::size_t>(AIndex)];
}

tagVS_FIXEDFILEINFO TFileVersionInformation::GetFileVersion() {
  Ensure();
  return FVersionFixedFileInfo;
}

std::uint32_t TFileVersionInformation::GetCount() {
  Ensure();
  return static_cast<std::uint32_t>(FValuesList->size());
}

std::string TFileVersionInformation::GetFieldName(int AIndex) {
  Ensure();
  if (HasErrored()) return {};
  return TVersionInformationDetails[static_cast<std::size_t>(ValueAt(AIndex).first)];
}

std::string TFileVersionInformation::GetFieldValue(int AIndex) {
  Ensure();
  if (HasErrored()) return {};
  return ValueAt(AIndex).second;
}

std::string TFileVersionInformation::GetFieldString(TVersionInformation AIndex) {
  Ensure();
  if (HasErrored()) return {};
  const auto it = FValuesDictionary.find(AIndex);
  return it == FValuesDictionary.end() ? std::string() : it->second;
}

bool TFileVersionInformation::HasErrored() {
  Ensure();
  return FValuesList->size() == 1 && FValuesList->front().first == TVersionInformation::Error;
}

std::vector<std::pair<std::string, std::uint32_t>> FixedFileInfoFields(const tagVS_FIXEDFILEINFO& AInfo) {
  return {{"dwSignature", AInfo.dwSignature},
          {"dwStrucVersion", AInfo.dwStrucVersion},
          {"dwFileVersionMS", AInfo.dwFileVersionMS},
          {"dwFileVersionLS", AInfo.dwFileVersionLS},
          {"dwProductVersionMS", AInfo.dwProductVersionMS},
          {"dwProductVersionLS", AInfo.dwProductVersionLS},
          {"dwFileFlagsMask", AInfo.dwFileFlagsMask},
          {"dwFileFlags", AInfo.dwFileFlags},
          {"dwFileOS", AInfo.dwFileOS},
          {"dwFileType", AInfo.dwFileType},
          {"dwFileSubtype", AInfo.dwFileSubtype},
          {"dwFileDateMS", AInfo.dwFileDateMS},
          {"dwFileDateLS", AInfo.dwFileDateLS}};
}

std::string FormatVersion(std::uint32_t AMostSignificant, std::uint32_t ALeastSignificant) {
  return platform::text::Format("%u.%u.%u.%u", AMostSignificant >> 16, AMostSignificant & 0xFFFF,
                                ALeastSignificant >> 16, ALeastSignificant & 0xFFFF);
}

}  // namespace quarn::shortcut::repository
