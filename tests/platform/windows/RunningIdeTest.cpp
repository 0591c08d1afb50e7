// The running IDE's modules from a tool-help snapshot, with a stand-in bds.exe (tests/tools/windows/BdsStandIn)
// that has loaded two packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ide/RunningIde.h"
#include "platform/text/Text.h"
#include "support/windows/ChildProcess.h"

// Last: its macros take the names of our own constants.
#include <windows.h>

namespace quarn::platform::ide {
namespace {

const ModuleEntry* Named(const RunningIde& ide, const std::string& name) {
  for (const ModuleEntry& m : ide.modules) {
    if (text::SameText(m.name, name)) return &m;
  }
  return nullptr;
}

TEST(RunningIdeTest, TheSnapshotListsThePackagesTheIdeLoadedWithTheirPathsAndRanges) {
  EXPECT_FALSE(FindRunningIde().has_value()) << "no bds.exe runs before the stand-in starts";
  quarn::test::ChildProcess ide("\"" VINDRA_BDS_STANDIN_PATH "\"");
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
