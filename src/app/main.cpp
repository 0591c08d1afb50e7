#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/Cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int width = 0;
  if (::isatty(STDOUT_FILENO)) {
    winsize size{};
    width = (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) ? size.ws_col : 80;
  }
  return quarn::app::RunCli(args, std::cout, std::cerr, width);
}
