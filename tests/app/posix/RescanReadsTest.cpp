// The window's Rescan over the sample environment: every file a scan needs is opened once however many of
// the elements' sentences read it, and the next Rescan reads it afresh. Opens are counted by the kernel
// (inotify), not by the code under test.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/EnvironmentSetup.h"
#include "app/Package.h"
#include "core/ShortCutRepository.h"
#include "platform/RegistryTestSupport.h"
#include "platform/keys/ShortCutText.h"
#include "view/KnownShortcutsModel.h"

namespace quarn::app {
namespace {

namespace fs = std::filesystem;

// Counts the opens of some files.
class OpenCounter {
public:
  OpenCounter() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Watch(const fs::path& file) { return inotify_add_watch(fd_, file.c_str(), IN_OPEN); }
  // The opens of each watch since the last call.
  std::map<int, int> Take() {
    std::map<int, int> opens;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        ++opens[reinterpret_cast<inotify_event*>(p)->wd];
    }
    return opens;
  }
  explicit operator bool() const { return fd_ >= 0; }

private:
  int fd_;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Scanned {
  std::map<std::string, std::string> keys;  // "group: item" -> primary key text
};

Scanned Items(const shortcut::view::KnownShortcutsModel& model) {
  Scanned scanned;
  for (int g = 0; g < model.GroupCount(); ++g) {
    for (int i = 0; i < model.ItemCount(g); ++i) {
      scanned.keys[model.Group(g)->GetName() + ": " + model.Item(g, i)->Details()] =
          platform::keys::ShortCutToText(model.Item(g, i)->Primary());
    }
  }
  return scanned;
}

TEST(RescanReadsTest, EachFileIsOpenedOncePerScanAndRescanSeesItChange) {
  platform::registry::testing::TempDir dir("rescan-reads");
  const fs::path driveC = dir.Path() / "drive_c";
  fs::copy(SampleDriveC(), driveC, fs::copy_options::recursive);
  const fs::path roaming = driveC / "users" / "developer" / "AppData" / "Roaming";
  const fs::path ddev = roaming / "DDevExtensions" / "DDevExtensions26.xml";
  const fs::path ddevDll = driveC / "Program Files (x86)" / "DDevExtensions" / "DDevExtensions26.dll";
  ASSERT_TRUE(fs::is_regular_file(ddev));
  ASSERT_TRUE(fs::is_regular_file(ddevDll));

  EnvironmentOptions options;
  options.drives = {{'c', driveC.string()}};
  options.overlay = (dir.Path() / "settings.reg").string();
  options.noGlobalHotKeys = true;
  options.warning = [](const std::string&) {};
  platform::Environment::SetCurrent(BuildEnvironment(options));
  shortcut::package::Startup();
  shortcut::view::KnownShortcutsModel model(shortcut::core::GetShortCutRepository(), platform::keys::ShortCutToText);

  OpenCounter opens;
  ASSERT_TRUE(opens);
  // Every file of drive C: the sample's elements may read.
  std::map<int, fs::path> watched;
  for (const auto& entry : fs::recursive_directory_iterator(driveC)) {
    if (entry.is_regular_file()) watched[opens.Watch(entry.path())] = entry.path();
  }
  const int ddevWatch = opens.Watch(ddev);

  model.RescanShortCutKeys();
  const auto first = opens.Take();
  for (const auto& [watch, count] : first) EXPECT_EQ(count, 1) << watched[watch];
  EXPECT_EQ(first.count(ddevWatch), 1u) << "the DDevExtensions settings were not read";
  const Scanned before = Items(model);
  EXPECT_EQ(before.keys.at("DDevExtensions v2: Find Unit/Use Unit"), platform::keys::ShortCutToText(24661));

  // The setting's U becomes a Y.
  std::string text = Read(ddev);
  const auto at = text.find("\"24661\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 7, "\"24665\"");
  std::ofstream(ddev, std::ios::binary | std::ios::trunc) << text;
  opens.Take();

  model.RescanShortCutKeys();
  const auto second = opens.Take();
  EXPECT_EQ(second, first);
  Scanned after = Items(model);
  EXPECT_EQ(after.keys.at("DDevExtensions v2: Find Unit/Use Unit"), platform::keys::ShortCutToText(24665));
  after.keys["DDevExtensions v2: Find Unit/Use Unit"] = platform::keys::ShortCutToText(24661);
  EXPECT_EQ(after.keys, before.keys) << "only the changed setting changes";

  // What a scan found on disk is not kept for the next one: a module that went is missed at once.
  fs::remove(ddevDll);
  model.RescanShortCutKeys();
  EXPECT_EQ(Items(model).keys.count("DDevExtensions v2: Find Unit/Use Unit"), 0u);

  shortcut::package::Shutdown();
  platform::Environment::SetCurrent(nullptr);
}

}  // namespace
}  // namespace quarn::app
