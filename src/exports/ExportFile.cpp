#include "exports/ExportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#include "platform/ScopeExit.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::exports {

namespace fs = std::filesystem;

namespace {

std::string TemporarySuffix() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  return std::to_string(::getpid()) + "-" + std::to_string(seed ^ (counter.fetch_add(1) * 2654435761u)) + ".tmp";
}

}  // namespace

std::unique_ptr<TExportFile> TExportFile::Create(const std::string& AFileName) {
  if (AFileName.empty()) return nullptr;
  std::error_code ec;
  fs::path target(AFileName);
  // A link keeps pointing where it did: the file it names is the one replaced.
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) target = std::move(resolved);
  }
  if (fs::is_directory(target, ec) || !target.has_filename()) return nullptr;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path temporary = folder / ("." + target.filename().string() + "." + TemporarySuffix());
    const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle >= 0) return std::unique_ptr<TExportFile>(new TExportFile(handle, std::move(target), std::move(temporary)));
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

TExportFile::TExportFile(int AHandle, fs::path ATarget, fs::path ATemporary)
    : FHandle(AHandle), FTarget(std::move(ATarget)), FTemporary(std::move(ATemporary)) {
  FBuffer.reserve(kBufferSize);
}

TExportFile::~TExportFile() { Discard(); }

void TExportFile::Discard() {
  if (FHandle < 0) return;
  ::close(FHandle);
  FHandle = -1;
  std::error_code ec;
  fs::remove(FTemporary, ec);
}

void TExportFile::WriteAll(const char* AData, std::size_t ASize) {
  while (ASize > 0) {
    const ssize_t written = ::write(FHandle, AData, ASize);
    if (written < 0) {
      if (errno == EINTR) continue;
      FFailed = true;
      throw std::system_error(errno, std::generic_category(), "cannot write " + FTarget.string());
    }
    AData += written;
    ASize -= static_cast<std::size_t>(written);
  }
}

void TExportFile::Flush() {
  if (FBuffer.empty()) return;
  // Emptied first: a failed write is not repeated by a later flush.
  std::string pending;
  pending.swap(FBuffer);
  FBuffer.reserve(kBufferSize);
  WriteAll(pending.data(), pending.size());
}

void TExportFile::WriteLine(std::string_view AText) {
  if (FHandle < 0 || FFailed) throw std::system_error(EBADF, std::generic_category(), "export file is closed");
  // ASCII is the same in Windows-1252: most lines go to the buffer as they are.
  bool ascii = true;
  for (const char c : AText) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    Append(AText);
  } else {
    Append(platform::text::Utf8ToCp1252(AText));
  }
  Append("\r\n");
}

void TExportFile::Append(std::string_view ABytes) {
  while (!ABytes.empty()) {
    const std::size_t take = std::min(kBufferSize - FBuffer.size(), ABytes.size());
    FBuffer.append(ABytes.substr(0, take));
    ABytes.remove_prefix(take);
    if (FBuffer.size() == kBufferSize) Flush();
  }
}

void TExportFile::Commit() {
  if (FHandle < 0) throw std::system_error(EBADF, std::generic_category(), "export file is closed");
  // Whatever fails, the temporary file goes and the target keeps what it held.
  platform::ScopeExit discard([this] { Discard(); });
  if (FFailed) throw std::system_error(EIO, std::generic_category(), "cannot write " + FTarget.string());
  Flush();
  const int handle = FHandle;
  FHandle = -1;
  if (::close(handle) != 0) {
    const int error = errno;
    std::error_code ec;
    fs::remove(FTemporary, ec);
    throw std::system_error(error, std::generic_category(), "cannot write " + FTarget.string());
  }
  std::error_code ec;
  fs::rename(FTemporary, FTarget, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(FTemporary, ignored);
    throw std::system_error(ec, "cannot replace " + FTarget.string());
  }
  discard.Release();
}

}  // namespace quarn::shortcut::exports
