/*
 * Replaces a file by writing a new one beside it, flushing that and renaming it over the target,
 * so a failed write leaves the old content in place. FolderLock is separate: ReplaceWholeFile does
 * not take it, so callers that need to exclude each other hold it around their calls. Errors come
 * back as text, empty on success; the lock keeps its own in error_ and leaves held_ unset.
 */
#include "platform/files/FileReplacement.h"

#include <windows.h>

#include <functional>
#include <random>

#include "platform/text/Text.h"
#include "platform/windows/SystemText.h"

namespace quarn::platform {
using windows::ErrorText;
using windows::Utf8Name;

// A named mutex stands for the folder (a folder's handle cannot be locked on Windows): its name is made from
// the folder's full path without regard to case, as Windows compares names.
FolderLock::FolderLock(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(folder, ec);
  const std::string folded = text::FoldCase(Utf8Name(ec ? folder : full));
  // Hashing keeps the folder's backslashes out of the name, which may hold none after the prefix.
  // Two folders with equal hashes would merely share a lock.
  const std::wstring name = L"Local\\vindra-folder-lock-" + std::to_wstring(std::hash<std::string>{}(folded));
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) {
    error_ = ErrorText(::GetLastError());
    return;
  }
  const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
  // WAIT_ABANDONED grants ownership too: the previous owner's thread ended without releasing the
  // mutex.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    error_ = ErrorText(::GetLastError());
    ::CloseHandle(mutex);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  held_ = true;
}

// A mutex belongs to the thread that took it, so the lock must be destroyed on the thread that
// built it.
FolderLock::~FolderLock() {
  if (!held_) return;
  const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

std::string ReplaceWholeFile(const std::filesystem::path& target, std::string_view content) {
  // The new file goes into the target's own folder because the rename, made without
  // MOVEFILE_COPY_ALLOWED, cannot cross volumes.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::random_device random;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::filesystem::path temp;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder / (L".vindra-settings-" + std::to_wstring(random()));
    file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_NEW refuses a name already in use; only that failure is worth another random name.
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    return "cannot create a file in " + Utf8Name(folder) + ": " + ErrorText(::GetLastError());
  }
  auto fail = [&](const std::string& what) {
    // Read first, because the clean-up calls below may overwrite the last error.
    const std::string reason = ErrorText(::GetLastError());
    ::CloseHandle(file);
    ::DeleteFileW(temp.c_str());
    return what + " " + Utf8Name(temp) + ": " + reason;
  };
  for (std::size_t done = 0; done < content.size();) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so 3 GiB needs at least three chunks.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    if (!::WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0)
      return fail("cannot write");
    done += written;
  }
  if (!::FlushFileBuffers(file)) return fail("cannot flush");
  ::CloseHandle(file);
  // The handle is closed by now: it was opened without sharing, which would block the rename.
  if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const std::string reason = ErrorText(::GetLastError());
    ::DeleteFileW(temp.c_str());
    return "cannot rename " + Utf8Name(temp) + ": " + reason;
  }
  return {};
}

std::string RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING, an existing file at the new name makes the call fail.
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? std::string() : ErrorText(::GetLastError());
}

}  // namespace quarn::platform
