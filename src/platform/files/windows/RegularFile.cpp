/*
 * Opens a path with CreateFileW, wraps the handle in a C runtime descriptor and accepts it only if
 * it is a regular file. The descriptor then owns the handle: Read goes through the C runtime,
 * while ReadAt, Identity and Stamp borrow the handle through _get_osfhandle and must not close it.
 * Failures of the object's calls become FileReadError, except in ReadAt, which returns false. The
 * free identity functions return nullopt instead.
 */
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quarn::platform {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// The name as the messages show it: UTF-8, never the narrow code page.
std::string Utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

// Callers use this as the end of an error branch and go on as if the call had succeeded, so it
// must never return.
[[noreturn]] void Unreadable(const std::string& name, int error) {
  throw FileReadError(name, FileReadError::Reason::Unreadable, "cannot be read: " + ErrnoText(error));
}

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& path) : name_(Utf8Name(path)) {
  // Shared for writing and deleting too, as a POSIX open is: another program may replace or remove the file
  // while it is read (the reads then see the file as it was opened).
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    // _O_BINARY delivers the bytes as stored; text mode would turn CR LF into LF and stop at
    // Ctrl+Z. Ownership of the handle passes to the descriptor only on success.
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd_ < 0) ::CloseHandle(handle);
  }
  if (fd_ < 0) {
    const DWORD code = ::GetLastError();
    // Win32 codes are reduced to three errno values: ERROR_PATH_NOT_FOUND becomes ENOENT and is
    // reported as Missing, while ERROR_SHARING_VIOLATION becomes EACCES and is reported as
    // Unreadable.
    const int error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME
                          ? ENOENT
                      : code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ? EACCES
                                                                                       : EIO;
    // With an error_code, a folder check that itself fails counts as "not a folder" and does not
    // replace the FileReadError below with another exception.
    std::error_code ec;
    // Windows refuses to open a folder as a file at all.
    if (std::filesystem::is_directory(path, ec))
      throw FileReadError(name_, FileReadError::Reason::Folder, "is a folder");
    throw FileReadError(name_, error == ENOENT ? FileReadError::Reason::Missing : FileReadError::Reason::Unreadable,
                        "cannot be read: " + ErrnoText(error));
  }
  struct _stat64 st {};
  if (::_fstat64(fd_, &st) != 0) {
    // Saved before _close can change errno; the close is done by hand because the destructor does
    // not run when the constructor throws.
    const int error = errno;
    ::_close(fd_);
    Unreadable(name_, error);
  }
  // A device name such as NUL can be opened, and is turned away here.
  if ((st.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd_);
    if ((st.st_mode & _S_IFMT) == _S_IFDIR) throw FileReadError(name_, FileReadError::Reason::Folder, "is a folder");
    throw FileReadError(name_, FileReadError::Reason::NotRegular,
                        std::string("is not a regular file (it is ") +
                            ((st.st_mode & _S_IFMT) == _S_IFCHR ? "a device" : "not a file") + ")");
  }
  size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::_close(fd_);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : name_(std::move(other.name_)), fd_(other.fd_), size_(other.size_) {
  // The destructor skips -1, so only the new owner closes the descriptor.
  other.fd_ = -1;
}

std::size_t RegularFile::Read(char* into, std::size_t size) {
  // _read rejects counts above INT_MAX. The 1 GiB cap stays below that, so a larger request comes
  // back short and the caller has to read again.
  const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
  const int n = ::_read(fd_, into, chunk);
  if (n < 0) Unreadable(name_, errno);
  return static_cast<std::size_t>(n);
}

bool RegularFile::ReadAt(std::uint64_t offset, void* into, std::size_t size) const {
  // A positioned read through the file's handle, so that it leaves the descriptor's position alone.
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
  auto* out = static_cast<char*>(into);
  while (size > 0) {
    OVERLAPPED at{};
    // The offset travels in two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    // A file that ends before the buffer is full counts as failure, even if some bytes have
    // already been copied.
    if (!::ReadFile(handle, out, chunk, &n, &at) || n == 0) return false;
    out += n;
    offset += n;
    size -= n;
  }
  return true;
}

FileIdentity RegularFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION info{};
  // The Win32 call does not set errno, so a fixed EIO supplies the message.
  if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), &info)) Unreadable(name_, EIO);
  // A file index is unique only within its volume, hence the serial number. The high half is
  // widened before the shift, as shifting a 32-bit value by 32 is undefined; halves 1 and 2 join
  // to 0x100000002.
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

FileStamp RegularFile::Stamp() const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), &info)) Unreadable(name_, EIO);
  // The time is the FILETIME as it stands, in 100-nanosecond ticks since 1601: two writes one
  // second apart differ by 10000000.
  return {(std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
          static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                    info.ftLastWriteTime.dwLowDateTime)};
}

namespace {

// Borrows the handle and leaves closing to its owner. The check for INVALID_HANDLE_VALUE also
// covers a descriptor for which _get_osfhandle has no handle.
std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

// FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders as well, so a folder has an identity
// here although RegularFile refuses it.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  // No access asked for: the identity of a file open elsewhere without sharing is still there to read.
  const HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = IdentityOfHandle(handle);
  ::CloseHandle(handle);
  return identity;
}

// The handle still belongs to the descriptor, so it is not closed here.
std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  return IdentityOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}

}  // namespace quarn::platform
