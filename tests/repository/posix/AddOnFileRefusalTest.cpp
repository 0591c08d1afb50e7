// What no add-on keeps its settings in is refused by both file readers, in one line naming the file, instead of
// blocking on it (a FIFO), reading without end (a device) or counting as a missing or malformed file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "platform/files/RegularFile.h"
#include "repository/IniFile.h"
#include "repository/ScratchFolder.h"
#include "repository/XmlFile.h"
#include "support/UnblockedFifo.h"

namespace quarn::shortcut::repository {
namespace {

namespace fs = std::filesystem;
using Reason = platform::FileReadError::Reason;

TEST(AddOnFileRefusalTest, FifosDevicesAndOversizedFilesAreErrorsOfBothReaders) {
  test::ScratchFolder folder;
  const fs::path expert = folder.Path() / "drive_c" / "Expert";
  fs::create_directories(expert);
  test::UnblockedFifo fifo(expert / "fifo.xml");
  ASSERT_TRUE(fifo.Made());
  fs::create_symlink("/dev/null", expert / "device.xml");  // opened for reading only
  { std::ofstream(expert / "huge.xml"); }
  fs::resize_file(expert / "huge.xml", platform::kAddOnFileLimit + 1);  // sparse: no disk used

  auto environment = std::make_shared<platform::Environment>();
  environment->files = std::make_shared<platform::FileSystem>();
  environment->files->MapDrive('C', folder.Path() / "drive_c");

  const std::function<void(const std::string&)> readers[] = {
      [&](const std::string& name) {
        TXmlFileRepository xml(environment);
        xml.OpenFile(name);
        xml.Active(true);
      },
      [&](const std::string& name) { TIniFileRepository(environment).OpenFile(name); },
  };
  struct Case {
    const char* name;
    Reason reason;
  };
  const Case cases[] = {
      {"C:\\Expert\\fifo.xml", Reason::NotRegular},
      {"C:\\Expert\\device.xml", Reason::NotRegular},
      {"C:\\Expert\\huge.xml", Reason::TooLarge},
  };
  for (const auto& read : readers) {
    for (const Case& c : cases) {
      try {
        read(c.name);
        ADD_FAILURE() << c.name << " was read";
      } catch (const platform::FileReadError& e) {
        EXPECT_EQ(e.Why(), c.reason) << c.name;
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Expert"), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace quarn::shortcut::repository
