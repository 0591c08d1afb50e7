#include "exports/ExportFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "exports/InterruptCleanup.h"
#include "platform/ScopeExit.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::exports {

namespace fs = std::filesystem;

namespace {

thread_local std::string tLastError;

// Whether every byte is below 0x80, eight at a time: the writer looks at every byte of every export.
bool IsAscii(std::string_view text) {
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    bits |= word;
  }
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
  return (bits & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::unique_ptr<TExportFile> TExportFile::Refuse(std::string AReason) {
  tLastError = std::move(AReason);
  return nullptr;
}

std::string TExportFile::Describe(const fs::path& ATarget) {
  return ATarget == "-" ? "standard output" : ATarget.string();
}

const std::string& TExportFile::LastError() { return tLastError; }
void TExportFile::NoteFailure(std::string AReason) { tLastError = std::move(AReason); }

TExportFile::TExportFile(int AHandle, fs::path ATarget, fs::path ATemporary)
    : FHandle(AHandle), FTarget(std::move(ATarget)), FTemporary(std::move(ATemporary)) {
  FBuffer.reserve(kBufferSize);
}

TExportFile::~TExportFile() { Discard(); }

void TExportFile::Discard() {
  if (FHandle >= 0) CloseDescriptor(FHandle);
  FHandle = -1;
  if (!FTemporary.empty()) {
    std::error_code ec;
    fs::remove(FTemporary, ec);
  }
  ForgetTemporaryFile(FCleanupSlot);
  FCleanupSlot = -1;
}

void TExportFile::Flush() {
  if (FBuffer.empty()) return;
  // Emptied first: a failed write is not repeated by a later flush.
  std::string pending;
  pending.swap(FBuffer);
  FBuffer.reserve(kBufferSize);
  WriteAll(pending.data(), pending.size());
}

void TExportFile::Write(std::string_view AText) {
  if (FHandle < 0 || FFailed) throw std::system_error(EBADF, std::generic_category(), "export file is closed");
  // ASCII is the same in Windows-1252: most text goes to the buffer as it is.
  if (IsAscii(AText)) {
    Append(AText);
  } else {
    Append(platform::text::Utf8ToCp1252(AText));
  }
}

void TExportFile::WriteLine(std::string_view AText) {
  Write(AText);
  Append("\r\n");
}

void TExportFile::Append(std::string_view ABytes) {
  // A text longer than the buffer goes out whole, in one write rather than one per buffer.
  if (ABytes.size() >= kBufferSize) {
    Flush();
    WriteAll(ABytes.data(), ABytes.size());
    return;
  }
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
  if (FFailed) throw std::system_error(EIO, std::generic_category(), "cannot write " + Describe(FTarget));
  Flush();
  // The new content is on the disk before the name points at it: a crash leaves the old file or the new.
  if (!InPlace()) {
    if (const int error = SyncDescriptor(FHandle); error != 0) {
      throw std::system_error(error, std::generic_category(), "cannot write " + Describe(FTarget));
    }
  }
  const int handle = FHandle;
  FHandle = -1;
  if (const int error = CloseDescriptor(handle); error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot write " + Describe(FTarget));
  }
  if (!InPlace()) {
    if (const std::error_code ec = ReplaceTarget(FTemporary, FTarget)) {
      throw std::system_error(ec, "cannot replace " + FTarget.string());
    }
    FTemporary.clear();
  }
  discard.Release();
  ForgetTemporaryFile(FCleanupSlot);
  FCleanupSlot = -1;
}

}  // namespace quarn::shortcut::exports
