#pragma once
// A test's helper program as a second process: started with a command line, its standard input and output piped,
// its first answer read; it ends when its standard input closes (Stop, or the object going).
#include <string>

#include <windows.h>

namespace quarn::test {

class ChildProcess {
public:
  explicit ChildProcess(std::string command) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childOut = nullptr, childIn = nullptr;
    if (!::CreatePipe(&out_, &childOut, &inherit, 0) || !::CreatePipe(&childIn, &in_, &inherit, 0)) return;
    ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    started_ = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                &process_) != 0;
    ::CloseHandle(childOut);
    ::CloseHandle(childIn);
    if (!started_) return;
    char buffer[128] = {};
    DWORD n = 0;
    ::ReadFile(out_, buffer, sizeof buffer - 1, &n, nullptr);
    answer_.assign(buffer, n);
  }
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Stop() {
    if (in_) ::CloseHandle(in_);  // its standard input ends: it exits
    in_ = nullptr;
    if (started_) {
      ::WaitForSingleObject(process_.hProcess, 10000);
      ::CloseHandle(process_.hProcess);
      ::CloseHandle(process_.hThread);
      started_ = false;
    }
    if (out_) ::CloseHandle(out_);
    out_ = nullptr;
  }
  // What the program wrote first, once it was ready.
  const std::string& Answer() const { return answer_; }
  DWORD Id() const { return process_.dwProcessId; }

private:
  HANDLE out_ = nullptr, in_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  std::string answer_;
};

}  // namespace quarn::test
