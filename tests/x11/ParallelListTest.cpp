// Several `vindra list` processes probing one display at once: each must see only the hot keys other programs
// really hold, never another run's trial grabs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RegistryTestSupport.h"
// Last: Xlib defines None and Bool as macros.
#include "support/X11Client.h"

extern char** environ;

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Starts `vindra --settings SETTINGS list` with its standard output in OUT; the child's pid.
pid_t StartList(const fs::path& settings, const fs::path& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string binary = VINDRA_CLI_PATH;
  const std::string settingsText = settings.string();
  std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("--settings"),
                             const_cast<char*>(settingsText.c_str()), const_cast<char*>("list"), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ParallelListTest, TenRunsOnOneDisplayReportOnlyWhatIsReallyHeld) {
  if (test::DisplayMissing()) {
    if (test::OnCi()) FAIL() << "CI=true but DISPLAY is not set: parallel probes went untested";
    GTEST_SKIP() << "no DISPLAY";
  }
  test::Client holder;
  ASSERT_TRUE(holder);
  ASSERT_EQ(holder.Grab(XK_F12, ControlMask | Mod1Mask), 0) << "Ctrl+Alt+F12 is held by something else already";
  platform::registry::testing::TempDir dir("parallel-list");

  const pid_t alone = StartList(dir.Path() / "alone.reg", dir.Path() / "alone.out");
  ASSERT_GT(alone, 0);
  ASSERT_EQ(Wait(alone), 0);
  const std::string expected = Read(dir.Path() / "alone.out");
  ASSERT_NE(expected.find("Ctrl+Alt+F12"), std::string::npos) << expected;

  // The runs' probes overlap by chance: a few rounds make an overlap all but certain.
  constexpr int kRounds = 3;
  constexpr int kRuns = 10;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> runs;
    for (int i = 0; i < kRuns; ++i) {
      const std::string name = "run" + std::to_string(i);
      runs.push_back(StartList(dir.Path() / (name + ".reg"), dir.Path() / (name + ".out")));
    }
    for (int i = 0; i < kRuns; ++i) {
      ASSERT_GT(runs[i], 0) << "run " << i;
      EXPECT_EQ(Wait(runs[i]), 0) << "run " << i;
    }
    for (int i = 0; i < kRuns; ++i) {
      EXPECT_EQ(Read(dir.Path() / ("run" + std::to_string(i) + ".out")), expected) << "round " << round << " run " << i;
    }
  }
  holder.Ungrab(XK_F12, ControlMask | Mod1Mask);
}

}  // namespace
}  // namespace quarn
