// Placeholder for the version-resource operations: every one reports failure until the PE reader's
// definitions replace this file.
#include "repository/System.h"

namespace quarn::shortcut::repository {

bool TSystemRepository::GetVersionInformation(const std::string&, tagVS_FIXEDFILEINFO& AVSFixedFileInfo) {
  AVSFixedFileInfo = {};
  return false;
}

other::IFileVersionInformationPtr TSystemRepository::GetVersionInformation(const std::string&) { return nullptr; }

std::uint32_t TSystemRepository::GetFileVersionInfoSize(const std::string&, std::uint32_t& lpdwHandle) {
  lpdwHandle = 0;
  return 0;
}

bool TSystemRepository::GetFileVersionInfo(const std::string&, std::uint32_t, std::uint32_t, void*) { return false; }

bool TSystemRepository::VerQueryValue(const void*, const std::string&, const void*& ABuffer, std::uint32_t& ALength) {
  ABuffer = nullptr;
  ALength = 0;
  return false;
}

}  // namespace quarn::shortcut::repository
