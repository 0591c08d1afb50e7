// Another program holding a global hot key, for the tests under Windows (or Wine): registers the combination
// given as MODIFIERS VK (decimal, RegisterHotKey's flags and virtual-key code), says "held" or "refused" on
// standard output, and keeps it until its standard input ends; then it unregisters it and exits (0, or 1 when
// the registration was refused).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold-hotkey MODIFIERS VK\n");
    return 2;
  }
  const UINT modifiers = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
  const UINT vk = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
  ::_setmode(_fileno(stdout), _O_BINARY);  // "held\n", as the tests read it
  const bool held = ::RegisterHotKey(nullptr, 1, modifiers, vk) != 0;
  std::printf(held ? "held\n" : "refused %lu\n", ::GetLastError());
  std::fflush(stdout);
  if (!held) return 1;
  char buffer[64];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  ::UnregisterHotKey(nullptr, 1);
  return 0;
}
