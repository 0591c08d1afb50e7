#include "app/windows/StandardStream.h"

#include <algorithm>
#include <cerrno>

#include "platform/text/Text.h"

// After the project's headers: <windows.h> defines many of their names as macros.
#include "platform/WindowsApi.h"

namespace quarn::app::windows {
namespace {

// The reason the command line prints (strerror) for a write that failed.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return EPIPE;  // the reader closed it (Wine reports the latter)
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_ACCESS_DENIED: return EACCES;
    default: return EIO;
  }
}

// Most UTF-16 units one WriteConsoleW is given: older consoles refuse very large writes.
constexpr std::size_t kConsoleChunk = 8192;

}  // namespace

StandardStream::StandardStream(unsigned long whichHandle) : handle_(::GetStdHandle(whichHandle)) {
  DWORD mode = 0;
  console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle_, &mode);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool StandardStream::Finish() { return Drain(true); }

StandardStream::int_type StandardStream::overflow(int_type c) {
  if (!Drain(false)) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

int StandardStream::sync() { return Drain(false) ? 0 : -1; }

bool StandardStream::Drain(bool final) {
  const std::string_view data(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  if (error_ == 0) {
    if (!console_) {
      WriteBytes(data);
    } else {
      held_.append(data);
      // A character the buffer's end cut in two waits for the rest, never two halves in two writes.
      const std::size_t complete = final ? held_.size() : platform::text::CompleteUtf8Length(held_);
      WriteToConsole(std::string_view(held_).substr(0, complete));
      held_.erase(0, complete);
    }
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return !Failed();
}

bool StandardStream::WriteToConsole(std::string_view utf8) {
  const std::u16string wide = platform::text::Utf8ToUtf16(utf8);
  for (std::size_t at = 0; at < wide.size();) {
    std::size_t count = std::min(kConsoleChunk, wide.size() - at);
    // Both halves of a surrogate pair in the same write.
    if (at + count < wide.size() && wide[at + count - 1] >= 0xD800 && wide[at + count - 1] <= 0xDBFF) --count;
    DWORD written = 0;
    if (!::WriteConsoleW(handle_, wide.data() + at, static_cast<DWORD>(count), &written, nullptr)) {
      error_ = ::GetLastError();
      return false;
    }
    if (written == 0) {
      error_ = ERROR_WRITE_FAULT;
      return false;
    }
    at += written;
  }
  return true;
}

bool StandardStream::WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      error_ = ::GetLastError();
      return false;
    }
    if (written == 0) {
      error_ = ERROR_WRITE_FAULT;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool StandardStream::Failed() {
  if (error_ == 0) return false;
  errno = ErrnoOf(error_);
  return true;
}

}  // namespace quarn::app::windows
