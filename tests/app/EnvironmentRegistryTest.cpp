/*
 * Checks how BuildEnvironment merges registry sources into one store and which input it refuses.
 * Each test writes small .reg files into its own temporary folder and puts their paths into an
 * EnvironmentOptions. It then either reads the merged values through a Registry over the returned
 * store or expects an EnvironmentError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/EnvironmentSetup.h"
#include "platform/RegistryTestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

namespace quarn::app {
namespace {
using platform::registry::Registry;
using platform::registry::testing::TempDir;

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(EnvironmentRegistryTest, PrefixHiveFirstThenRegFilesInOrderThenOverlay) {
  TempDir dir("env");
  std::filesystem::create_directories(dir.Path() / "prefix");
  // Each value stops at a different layer: "a" is set only here, "b" is replaced by one.reg, and
  // "c" is replaced there and then deleted by the "=-" in two.reg.
  Write(dir.Path() / "prefix/user.reg",
        "WINE REGISTRY Version 2\n[Software\\\\V] 1\n\"a\"=\"prefix\"\n\"b\"=\"prefix\"\n\"c\"=\"prefix\"\n");
  Write(dir.Path() / "one.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\V]\n\"b\"=\"one\"\n\"c\"=\"one\"\n");
  Write(dir.Path() / "two.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\V]\n\"c\"=-\n");
  EnvironmentOptions options;
  options.prefix = (dir.Path() / "prefix").string();
  options.regFiles = {(dir.Path() / "one.reg").string(), (dir.Path() / "two.reg").string()};
  // No file is written at this path, so the overlay adds no values, and its absence must not raise
  // a warning either.
  options.overlay = (dir.Path() / "settings.reg").string();
  std::vector<std::string> warnings;
  options.warning = [&](const std::string& w) { warnings.push_back(w); };

  auto environment = BuildEnvironment(options);
  ASSERT_TRUE(environment->registry);
  EXPECT_EQ(environment->registry->OverlayPath(), *options.overlay);
  Registry registry(environment->registry);
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\V"));
  EXPECT_EQ(registry.ReadString("a"), "prefix");
  EXPECT_EQ(registry.ReadString("b"), "one");
  EXPECT_FALSE(registry.ValueExists("c"));
  EXPECT_TRUE(warnings.empty());
}

TEST(EnvironmentRegistryTest, ABadFileStopsWithItsNameAndLine) {
  TempDir dir("envbad");
  Write(dir.Path() / "bad.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=bogus\n");
  EnvironmentOptions options;
  options.regFiles = {(dir.Path() / "bad.reg").string()};
  options.overlay = (dir.Path() / "settings.reg").string();
  try {
    BuildEnvironment(options);
    ADD_FAILURE() << "accepted";
  } catch (const EnvironmentError& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith((dir.Path() / "bad.reg").string() + ":4: "));
  }
  options.regFiles = {(dir.Path() / "missing.reg").string()};
  EXPECT_THROW(BuildEnvironment(options), EnvironmentError);
  // Without this, missing.reg would still throw and hide whether the empty prefix is refused.
  options.regFiles.clear();
  std::filesystem::create_directories(dir.Path() / "emptyprefix");
  options.prefix = (dir.Path() / "emptyprefix").string();
  EXPECT_THROW(BuildEnvironment(options), EnvironmentError) << "a prefix without user.reg";
}

}  // namespace
}  // namespace quarn::app
