#pragma once
// Standard output or standard error of vindra.exe. The program's text is UTF-8: a console is given it as UTF-16
// (WriteConsoleW), whatever its code page; a file or a pipe gets the bytes unchanged.
#include <array>
#include <streambuf>
#include <string>
#include <string_view>

namespace quarn::app::windows {

class StandardStream : public std::streambuf {
public:
  explicit StandardStream(unsigned long whichHandle);  // STD_OUTPUT_HANDLE or STD_ERROR_HANDLE
  StandardStream(const StandardStream&) = delete;
  StandardStream& operator=(const StandardStream&) = delete;

  // Writes what is held, a character left incomplete at the end as U+FFFD. False, with errno set, when this or
  // any earlier write failed.
  bool Finish();

protected:
  int_type overflow(int_type c) override;
  int sync() override;

private:
  bool Drain(bool final);
  bool WriteToConsole(std::string_view utf8);
  bool WriteBytes(std::string_view bytes);
  bool Failed();

  void* handle_;
  bool console_;
  std::array<char, 8192> buffer_;
  std::string held_;  // the start of a character the next write completes
  unsigned long error_ = 0;  // the first write error, kept: the command line asks once, at the end
};

}  // namespace quarn::app::windows
