// The running IDE's modules from a tool-help snapshot, with a stand-in bds.exe (tests/tools/windows/BdsStandIn)
// that has loaded two packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ide/RunningIde.h"
#include "platform/text/Text.h"

// Last: its macros take the names of our own constants.
#include <windows.h>

namespace quarn::platform::ide {
namespace {

// The stand-in, running until the object goes.
class StandIn {
public:
  StandIn() {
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
    std::string command = "\"" VINDRA_BDS_STANDIN_PATH "\"";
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
  ~StandIn() { Stop(); }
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
  const std::string& Answer() const { return answer_; }
  DWORD Id() const { return process_.dwProcessId; }

private:
  HANDLE out_ = nullptr, in_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  std::string answer_;
};

const ModuleEntry* Named(const RunningIde& ide, const std::string& name) {
  for (const ModuleEntry& m : ide.modules) {
    if (text::SameText(m.name, name)) return &m;
  }
  return nullptr;
}

TEST(RunningIdeTest, TheSnapshotListsThePackagesTheIdeLoadedWithTheirPathsAndRanges) {
  EXPECT_FALSE(FindRunningIde().has_value()) << "no bds.exe runs before the stand-in starts";
  StandIn ide;
  ASSERT_EQ(ide.Answer().substr(0, 6), "loaded") << ide.Answer();
  const std::optional<RunningIde> running = FindRunningIde();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(running->processId, ide.Id());
  EXPECT_TRUE(text::SameText(running->executable, "bds.exe"));
  ASSERT_NE(Named(*running, "bds.exe"), nullptr);
  for (const char* package : {"standin-one.dll", "standin-two.dll"}) {
    SCOPED_TRACE(package);
    const ModuleEntry* module = Named(*running, package);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(text::SameText(module->path.substr(module->path.size() - std::string(package).size()), package));
    EXPECT_NE(module->path.find(":\\"), std::string::npos) << module->path;
    EXPECT_NE(module->base, 0u);
    EXPECT_GT(module->size, 0u);
  }
  // The two packages do not overlap.
  const ModuleEntry* one = Named(*running, "standin-one.dll");
  const ModuleEntry* two = Named(*running, "standin-two.dll");
  EXPECT_TRUE(one->base + one->size <= two->base || two->base + two->size <= one->base);

  ide.Stop();
  EXPECT_FALSE(FindRunningIde().has_value());
}

}  // namespace
}  // namespace quarn::platform::ide
