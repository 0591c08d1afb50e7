// The OS hot keys element and the matrix export over the real system services and the X11 backend, with
// another X client holding Ctrl+Alt+F12.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ShortCutRepository.h"
#include "element/OSRegisteredHotKeys.h"
#include "exports/Csv.h"
#include "exports/Html.h"
#include "exports/MatrixExport.h"
#include "factory/Repository.h"
#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "platform/hotkey/HotKeyService.h"
#include "platform/registry/RegistryStore.h"
// Last: Xlib defines None and Bool as macros.
#include "support/X11Client.h"
#undef Status  // an Xlib macro, and the name of the export result's field

namespace quarn::shortcut {
namespace {

struct HotKeyIntegrationTest : testing::Test {
  void SetUp() override {
    if (test::DisplayMissing()) {
      if (test::OnCi()) FAIL() << "CI=true but DISPLAY is not set: the X11 hot-key probe went untested";
      GTEST_SKIP() << "no DISPLAY";
    }
    ASSERT_TRUE(holder) << "cannot open the display";
    ASSERT_EQ(holder.Grab(XK_F12, ControlMask | Mod1Mask), 0) << "Ctrl+Alt+F12 is held by someone else already";
    environment->files = std::make_shared<platform::FileSystem>();
    environment->registry = std::make_shared<platform::registry::RegistryStore>();
    environment->hotKeys = platform::hotkey::MakeX11HotKeyService(nullptr);
    ASSERT_NE(environment->hotKeys, nullptr);
    factory = factory::TRepositoryFactory::New(environment);
    holding = true;
  }
  // Released and waited for: a grab of a closing connection may outlive the close for a moment.
  void TearDown() override {
    if (holding) holder.Ungrab(XK_F12, ControlMask | Mod1Mask);
  }

  bool holding = false;

  test::Client holder;
  std::shared_ptr<platform::Environment> environment = std::make_shared<platform::Environment>();
  factory::IRepositoryFactoryPtr factory;
};

// One test, so that one holder serves both checks and no two processes grab on the display at once.
TEST_F(HotKeyIntegrationTest, OsElementAndMatrixSeeTheHeldCombinationAndLeaveNoGrab) {
  core::TShortCutRepository registry(factory);
  element::RegisterOSRegisteredHotKeysElement(registry);
  const auto elements = registry.GetShortCutElements();
  ASSERT_EQ(elements.size(), 1u);
  ASSERT_EQ(elements[0]->Count(), 1);
  const auto item = elements[0]->GetShortCut(0);
  EXPECT_EQ(item->Details(), "Ctrl+Alt+F12");
  EXPECT_EQ(item->Primary(), 0xC07B);
  EXPECT_EQ(item->Secondary(), 0);
  EXPECT_EQ(item->Description(), "F12 key");

  // Every probed combination is free again: another program can take one.
  {
    test::Client other;
    EXPECT_EQ(other.Grab(XK_F11, ControlMask | Mod1Mask), 0);
    other.Ungrab(XK_F11, ControlMask | Mod1Mask);
  }

  // The key allocation matrix: the held combination's cell starts with the operating system's entry.
  const auto dir = std::filesystem::temp_directory_path() / ("vindra-x11-export-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};

  exports::TCsvShortcutExport csv(factory);
  ASSERT_EQ(exports::TMatrixExport(factory).ExecuteTo(&csv, (dir / "m.csv").string(), {.OpenAfterwards = false}).Status,
            exports::TMatrixExportStatus::Written);
  std::ifstream csvFile(dir / "m.csv", std::ios::binary);
  std::string line, f12;
  int lines = 0;
  while (std::getline(csvFile, line)) {
    ++lines;
    if (line.rfind("VK_F12,", 0) == 0) f12 = line;
  }
  EXPECT_EQ(lines, 110);
  // Columns: constant, description, then none, Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift, Alt+Ctrl, ...
  EXPECT_EQ(f12, "VK_F12,\"F12 key\",,,,,,,\"\"\"OS Hotkey\"\"\",\r");

  exports::THtmlShortcutExport html(factory);
  ASSERT_EQ(
      exports::TMatrixExport(factory).ExecuteTo(&html, (dir / "m.htm").string(), {.OpenAfterwards = false}).Status,
      exports::TMatrixExportStatus::Written);
  std::ifstream htmlFile(dir / "m.htm", std::ios::binary);
  std::stringstream page;
  page << htmlFile.rdbuf();
  EXPECT_NE(page.str().find("<font color=\"FF0000\">OS Hotkey</font>"), std::string::npos);
}

}  // namespace
}  // namespace quarn::shortcut
