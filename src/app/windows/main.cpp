#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/Cli.h"
#include "app/windows/StandardStream.h"
#include "platform/text/Text.h"

// After the project's headers: <windows.h> defines many of their names as macros.
// windows.h first, in a block of its own: shellapi.h needs its declarations.
#include <windows.h>

#include <shellapi.h>

namespace {

// The arguments as the system holds them (UTF-16), in UTF-8: main's narrow argv is in the ANSI code page and
// loses every character outside it.
std::vector<std::string> Arguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) {
    args.push_back(quarn::platform::text::Utf16ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
  }
  ::LocalFree(wide);
  return args;
}

// The width the text may take in the console, 0 when standard output is not a console. A console wraps as soon
// as a line fills its last column, so that the line end after it adds an empty line: the last column stays free.
int ConsoleWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  return width > 1 ? width - 1 : 79;
}

}  // namespace

int main() {
  const std::vector<std::string> args = Arguments();
  const int width = ConsoleWidth();
  // What C's stdio still writes (a library's message) goes out as it is, with no CR added.
  ::_setmode(_fileno(stdout), _O_BINARY);
  ::_setmode(_fileno(stderr), _O_BINARY);
  quarn::app::windows::StandardStream out(STD_OUTPUT_HANDLE);
  quarn::app::windows::StandardStream err(STD_ERROR_HANDLE);
  std::streambuf* const stdoutBefore = std::cout.rdbuf(&out);
  std::streambuf* const stderrBefore = std::cerr.rdbuf(&err);
  // The process ends right after the run, and its end takes away what the run built.
  int code = quarn::app::RunCli(args, std::cout, std::cerr,
                                quarn::app::RunOptions{.terminalWidth = width, .processEndsAfter = true});
  // A character cut short at the very end is still written (as U+FFFD); RunCli has reported any earlier failure.
  if (!out.Finish() && code == 0) {
    std::cerr << "vindra: cannot write standard output: " << std::strerror(errno) << "\n";
    code = 1;
  }
  err.Finish();
  std::cout.rdbuf(stdoutBefore);
  std::cerr.rdbuf(stderrBefore);
  return code;
}
