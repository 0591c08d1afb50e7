#include "exports/ExportFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "exports/InterruptCleanup.h"

// After the project's headers: <windows.h> defines many of their names as macros.
#include <windows.h>

namespace quarn::shortcut::exports {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int AError) { return std::strerror(AError); }

// A name as given (UTF-8) as a path, never through the narrow code page.
fs::path PathOf(const std::string& AUtf8) { return fs::path(std::u8string(AUtf8.begin(), AUtf8.end())); }

std::string Utf8Of(const fs::path& APath) {
  const std::u8string name = APath.u8string();
  return {name.begin(), name.end()};
}

// Short whatever the target's name is: a name of 255 characters must still leave room for it.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  char name[48];
  std::snprintf(name, sizeof name, ".vindra-%lu-%08x.tmp", ::GetCurrentProcessId(),
                seed ^ (counter.fetch_add(1) * 2654435761u));
  return name;
}

}  // namespace

// Written in binary mode: the text already ends its lines with CR LF.
std::unique_ptr<TExportFile> TExportFile::Create(const std::string& AFileName) {
  NoteFailure({});
  if (AFileName.empty()) return Refuse("no file name");
  if (AFileName == "-") {
    const int handle = ::_dup(_fileno(stdout));
    if (handle < 0) return Refuse("standard output: " + ErrnoText(errno));
    ::_setmode(handle, _O_BINARY);
    return std::unique_ptr<TExportFile>(new TExportFile(handle, "-", {}));
  }
  const fs::path target = PathOf(AFileName);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  const bool exists = fs::exists(status);
  if (ec && !exists && ec != std::errc::no_such_file_or_directory) return Refuse(ec.message());
  if (fs::is_directory(status)) return Refuse("is a folder");
  if (exists && !fs::is_regular_file(status)) {
    // A device such as NUL: whatever stands behind it gets the text; it is not ours to replace.
    const int handle = ::_wopen(target.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (handle < 0) return Refuse(ErrnoText(errno));
    return std::unique_ptr<TExportFile>(new TExportFile(handle, target, {}));
  }
  if (exists) {
    const std::uintmax_t links = fs::hard_link_count(target, ec);
    if (!ec && links > 1) {
      return Refuse("has " + std::to_string(links) +
                    " hard links: replacing it would part it from the others, so it is left as it is");
    }
    if ((::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY) != 0) return Refuse(ErrnoText(EACCES));
  }
  if (!target.has_filename()) return Refuse("is a folder");
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path temporary = fs::absolute(folder / TemporaryName(), ec);
    if (ec) return Refuse(ec.message());
    const int handle =
        ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (handle < 0) {
      if (errno == EEXIST) continue;
      return Refuse("cannot create a file in " + Utf8Of(folder) + ": " + ErrnoText(errno));
    }
    const int slot = RememberTemporaryFile(Utf8Of(temporary));
    auto file = std::unique_ptr<TExportFile>(new TExportFile(handle, target, std::move(temporary)));
    file->FCleanupSlot = slot;
    return file;
  }
  return Refuse("cannot create a file in " + Utf8Of(folder) + ": too many temporary files");
}

void TExportFile::WriteAll(const char* AData, std::size_t ASize) {
  while (ASize > 0) {
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(ASize, 1u << 30));
    const int written = ::_write(FHandle, AData, chunk);
    if (written <= 0) {
      FFailed = true;
      throw std::system_error(written < 0 ? errno : EIO, std::generic_category(), "cannot write " + Describe(FTarget));
    }
    AData += written;
    ASize -= static_cast<std::size_t>(written);
  }
}

int TExportFile::SyncDescriptor(int AHandle) { return ::_commit(AHandle) == 0 ? 0 : errno; }

int TExportFile::CloseDescriptor(int AHandle) { return ::_close(AHandle) == 0 ? 0 : errno; }

std::error_code TExportFile::ReplaceTarget(const fs::path& ATemporary, const fs::path& ATarget) {
  if (::MoveFileExW(ATemporary.c_str(), ATarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

}  // namespace quarn::shortcut::exports
