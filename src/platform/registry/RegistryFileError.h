#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace quarn::platform::registry {

// A registry file that cannot be read or parsed. what() is "FILE:LINE: message", or "FILE: message" when the
// fault is not on one line (unreadable file, unknown format).
class RegistryFileError : public std::runtime_error {
public:
  RegistryFileError(const std::string& file, std::size_t line, const std::string& message)
      : std::runtime_error(file + (line ? ":" + std::to_string(line) : std::string()) + ": " + message),
        file_(file),
        line_(line),
        message_(message) {}
  const std::string& File() const { return file_; }
  std::size_t Line() const { return line_; }  // 0 when the fault is not on one line
  const std::string& Message() const { return message_; }

private:
  std::string file_;
  std::size_t line_;
  std::string message_;
};

}  // namespace quarn::platform::registry
