// A stand-in for the IDE's process (built as bds.exe), for the module snapshot tests: loads the two packages
// beside it (standin-one.dll, standin-two.dll), says "loaded" on standard output, and keeps running until its
// standard input ends.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self, length);
  folder.erase(folder.find_last_of(L"\\/") + 1);
  for (const wchar_t* package : {L"standin-one.dll", L"standin-two.dll"}) {
    if (!::LoadLibraryW((folder + package).c_str())) {
      std::printf("cannot load %ls: %lu\n", package, ::GetLastError());
      return 1;
    }
  }
  std::printf("loaded\n");
  std::fflush(stdout);
  char buffer[64];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  return 0;
}
