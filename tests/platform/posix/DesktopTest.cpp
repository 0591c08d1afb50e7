/*
 * Checks how Desktop asks for a file to save to and how it hands a target to an external opener
 * program. The tests put in a lambda as the chooser or a RecordingOpener as the command, then
 * compare what reached it with what Desktop returned. Results follow ShellExecute, where a value
 * above 32 means success. The opener's own failure can only be reported when SetWaitForOpener is
 * on before Open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Desktop.h"
#include "support/RecordingOpener.h"

namespace quarn::platform {
namespace {

using test::RecordingOpener;

TEST(DesktopTest, TheSaveChooserIsTheInstalledHookOrCancelled) {
  Desktop desktop;
  EXPECT_EQ(desktop.ChooseSaveFile({}), std::nullopt);

  SaveFileRequest seen;
  std::optional<std::string> answer = "/tmp/matrix.csv";
  // The hook captures by reference, so assigning a new answer below changes what the installed
  // chooser returns.
  desktop.SetSaveFileChooser([&](const SaveFileRequest& request) {
    seen = request;
    return answer;
  });
  EXPECT_EQ(desktop.ChooseSaveFile({9, "Export to...", "f", "csv"}), "/tmp/matrix.csv");
  EXPECT_EQ(seen.owner, 9u);
  EXPECT_EQ(seen.title, "Export to...");
  answer = "";  // a chooser that gives back no name has chosen nothing
  EXPECT_EQ(desktop.ChooseSaveFile({}), std::nullopt);
  answer = std::nullopt;
  EXPECT_EQ(desktop.ChooseSaveFile({}), std::nullopt);
}

TEST(DesktopTest, OpenPassesTheTargetAsOneArgumentThatNoShellSees) {
  RecordingOpener opener;
  Desktop desktop;
  desktop.SetOpenerCommand(opener.Command());
  desktop.SetWaitForOpener(true);
  // This file would appear if a shell ever ran one of the touch commands embedded in the second
  // target.
  const std::string marker = (opener.Directory() / "pwned").string();
  const std::string hostile[] = {
      "/tmp/my exports/matrix.html",
      "/tmp/a'b\"c $(touch " + marker + ") `touch " + marker + "`; touch " + marker + " | x & y.csv",
      "line\nbreak.csv",
      "https://example.com/?a=1&b=$HOME",
  };
  for (const std::string& target : hostile) {
    EXPECT_GT(desktop.Open(target), 32u) << target;
    EXPECT_EQ(opener.Arguments(), std::vector<std::string>{target});
  }
  EXPECT_FALSE(std::filesystem::exists(marker));

  // A leading dash would be an option of the opener; as "./-..." it is the same relative file.
  EXPECT_GT(desktop.Open("--manual"), 32u);
  EXPECT_EQ(opener.Arguments(), std::vector<std::string>{"./--manual"});
}

TEST(DesktopTest, OpenFailuresAreShellExecuteErrors) {
  // The number given to each opener decides the error: 2 becomes SE_ERR_FNF, 1 becomes
  // SE_ERR_NOASSOC.
  RecordingOpener fileMissing(2), broken(1);
  Desktop desktop;
  desktop.SetWaitForOpener(true);
  desktop.SetOpenerCommand(fileMissing.Command());
  EXPECT_EQ(desktop.Open("/nowhere/x.csv"), SE_ERR_FNF);
  EXPECT_EQ(desktop.Open(""), SE_ERR_FNF);
  // The explicit length keeps the embedded null; without it the string would end after "a".
  EXPECT_EQ(desktop.Open(std::string("a\0b", 3)), SE_ERR_FNF);
  desktop.SetOpenerCommand(broken.Command());
  EXPECT_EQ(desktop.Open("/tmp/x.csv"), SE_ERR_NOASSOC);
  desktop.SetOpenerCommand({"vindra-no-such-opener-program"});
  EXPECT_EQ(desktop.Open("/tmp/x.csv"), SE_ERR_NOASSOC);
  desktop.SetOpenerCommand({});
  EXPECT_EQ(desktop.Open("/tmp/x.csv"), SE_ERR_NOASSOC);
}

TEST(DesktopTest, OpenWithoutWaitingStillRunsTheOpener) {
  RecordingOpener opener;
  Desktop desktop;
  desktop.SetOpenerCommand(opener.Command());
  EXPECT_EQ(desktop.Open("/tmp/x.html"), SE_OPEN_SUCCEEDED);
  // Open may return before the opener has run, so its record is polled. The deadline turns an
  // opener that never runs into a failed check instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!opener.Ran() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(opener.Arguments(), std::vector<std::string>{"/tmp/x.html"});
}

}  // namespace
}  // namespace quarn::platform
