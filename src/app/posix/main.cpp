#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/cli/Cli.h"

namespace {

// Standard output through write(2), keeping the first error: the command line checks its output once, at the
// end, and the reason of a write that failed long before must still be there to report.
class StdoutBuffer : public std::streambuf {
public:
  StdoutBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

private:
  bool Drain() {
    const char* data = pbase();
    std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    while (error_ == 0 && size > 0) {
      const ssize_t n = ::write(STDOUT_FILENO, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    if (error_ != 0) errno = error_;
    return error_ == 0;
  }

  std::array<char, 8192> buffer_;
  int error_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int width = 0;
  if (::isatty(STDOUT_FILENO)) {
    winsize size{};
    width = (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) ? size.ws_col : 80;
  }
  StdoutBuffer buffer;
  std::cout.rdbuf(&buffer);
  // The process ends right after the run, and its end takes away what the run built.
  const int code = quarn::app::RunCli(args, std::cout, std::cerr,
                                      quarn::app::RunOptions{.terminalWidth = width, .processEndsAfter = true});
  std::cout.rdbuf(nullptr);
  // Some file systems report a failed write only when the file is closed.
  if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR && code == 0) {
    std::cerr << "vindra: cannot write standard output: " << std::strerror(errno) << "\n";
    return 1;
  }
  return code;
}
