// The version-resource operations of the system services; the others are in System.cpp.
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"
#include "platform/pe/PeReader.h"
#include "platform/pe/SystemVersionApi.h"
#include "platform/pe/VersionApi.h"
#include "repository/FileVersionInformation.h"
#include "repository/System.h"

namespace quarn::shortcut::repository {
namespace {

// The host file a platform path names: through the environment's drive map, or as given when there is none.
std::optional<std::filesystem::path> HostPath(const std::shared_ptr<platform::Environment>& AEnvironment,
                                              const std::string& AFileName) {
  if (AEnvironment && AEnvironment->files) return AEnvironment->files->Resolve(AFileName);
  return platform::PathFromUtf8(AFileName);
}

// A file's version block as one scan read it: the size and the copy ask for the same block, and a file is read
// once for both.
struct TScanVersionBlock {
  platform::pe::SystemVersionBlock read;
};

std::shared_ptr<TScanVersionBlock> ScanVersionBlock(const std::shared_ptr<platform::Environment>& AEnvironment,
                                                    const std::string& AFileName) {
  const auto scan = platform::CurrentScan(AEnvironment.get());
  if (!scan) return nullptr;
  return scan->Get<TScanVersionBlock>(AFileName, [&] {
    auto block = std::make_shared<TScanVersionBlock>();
    if (const auto path = HostPath(AEnvironment, AFileName)) {
      block->read = platform::pe::SystemReadFileVersionInfo(*path);
    } else {
      block->read.error = platform::pe::ERROR_PATH_NOT_FOUND;
    }
    return block;
  });
}

}  // namespace

bool TSystemRepository::GetVersionInformation(const std::string& AFileName, tagVS_FIXEDFILEINFO& AVSFixedFileInfo) {
  const IFileVersionInformationPtr information = GetVersionInformation(AFileName);
  AVSFixedFileInfo = information->GetFileVersion();
  return !information->HasErrored();
}

IFileVersionInformationPtr TSystemRepository::GetVersionInformation(const std::string& AFileName) {
  const auto scan = platform::CurrentScan(environment_.get());
  if (!scan) return std::make_shared<TFileVersionInformation>(AFileName, shared_from_this());
  // Every binding of a module asks for its version: the scan reads it once, and hands the same, already read,
  // information to every reader.
  return scan->Get<TFileVersionInformation>(AFileName, [&] {
    auto information = std::make_shared<TFileVersionInformation>(AFileName, shared_from_this());
    information->HasErrored();
    return information;
  });
}

std::uint32_t TSystemRepository::GetFileVersionInfoSize(const std::string& AFilename, std::uint32_t& lpdwHandle) {
  lpdwHandle = 0;
  if (const auto block = ScanVersionBlock(environment_, AFilename)) {
    platform::SetLastError(block->read.error);
    return static_cast<std::uint32_t>(block->read.block.size());
  }
  const auto path = HostPath(environment_, AFilename);
  if (!path) {
    platform::SetLastError(platform::pe::ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return platform::pe::SystemGetFileVersionInfoSize(*path, lpdwHandle);
}

bool TSystemRepository::GetFileVersionInfo(const std::string& AFilename, std::uint32_t AHandle, std::uint32_t ALength,
                                           void* APointer) {
  if (const auto block = ScanVersionBlock(environment_, AFilename)) {
    const std::vector<std::uint8_t>& bytes = block->read.block;
    if (block->read.error != platform::pe::ERROR_SUCCESS) {
      platform::SetLastError(block->read.error);
      return false;
    }
    if (APointer == nullptr || bytes.size() > ALength) {
      platform::SetLastError(platform::pe::ERROR_INSUFFICIENT_BUFFER);
      return false;
    }
    std::memcpy(APointer, bytes.data(), bytes.size());
    platform::SetLastError(platform::pe::ERROR_SUCCESS);
    return true;
  }
  const auto path = HostPath(environment_, AFilename);
  if (!path) {
    platform::SetLastError(platform::pe::ERROR_PATH_NOT_FOUND);
    return false;
  }
  return platform::pe::SystemGetFileVersionInfo(*path, AHandle, ALength, APointer);
}

bool TSystemRepository::VerQueryValue(const void* ABlock, const std::string& ASubBlock, const void*& ABuffer,
                                      std::uint32_t& ALength) {
  return platform::pe::VerQueryValue(ABlock, ASubBlock, ABuffer, ALength);
}

}  // namespace quarn::shortcut::repository
