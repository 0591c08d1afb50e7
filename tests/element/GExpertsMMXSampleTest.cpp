// The GExperts and MMX parts of the embedded sample environment, read through the real registry, file, XML and
// version-resource repositories: the registry files must parse, the DLLs' versions must be the accepted ones
// and the macro file must be found where "ConfigPath" points.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "element/DllExpertFixture.h"
#include "element/GExperts137.h"
#include "element/MMX11.h"
#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/RegistryStore.h"
#include "repository/Registry.h"
#include "repository/System.h"
#include "repository/XmlFile.h"
#include "support/Mocks.h"

namespace quarn::shortcut::element {
namespace {

namespace fs = std::filesystem;
using test::Row;
using test::Rows;
using test::dllexpert::kAlt;
using test::dllexpert::kCtrl;
using test::dllexpert::kShift;
using testing::_;
using testing::Invoke;
using testing::Return;

// The registry files come from the source tree, while drive C: is put together in the build
// folder. The drive can therefore be missing when the samples are present.
const fs::path kSamples = fs::path(VINDRA_SOURCE_DIR) / "samples";
const fs::path kDriveC = fs::path(VINDRA_BINARY_DIR) / "sample-env" / "drive_c";

// Joins real registry, system and XML repositories over one shared environment. Just the IDE
// interface is mocked, since no IDE runs here; it supplies the base key and the version number.
struct SampleTest : testing::Test {
  std::shared_ptr<platform::Environment> environment = std::make_shared<platform::Environment>();
  std::shared_ptr<testing::NiceMock<test::MockRepositoryFactory>> factory =
      std::make_shared<testing::NiceMock<test::MockRepositoryFactory>>();
  std::shared_ptr<testing::NiceMock<test::MockToolsApiRepository>> toolsApi =
      std::make_shared<testing::NiceMock<test::MockToolsApiRepository>>();

  // Builds the registry, places it and the mapped drive in the environment, and then tells the
  // factory how to make repositories from it. When the drive is missing, GTEST_SKIP leaves this
  // method and the test body does not run.
  void SetUp() override {
    if (!fs::exists(kDriveC))
      GTEST_SKIP() << "the sample drive C: is not assembled: build the sample_environment target";
    auto registry = std::make_shared<platform::registry::RegistryStore>();
    // Imported before the files of the "registry" folder, which are then added to the same store.
    registry->ImportFile((kSamples / "user.reg").string());
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSamples / "registry")) {
      if (entry.path().extension() == ".reg") files.push_back(entry.path());
    }
    // A directory is listed in no guaranteed order. Sorting gives the same import order on every
    // machine, which matters if two files set the same value.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) registry->ImportFile(file.string());
    registry->AttachOverlay("");
    environment->registry = registry;
    environment->files = std::make_shared<platform::FileSystem>();
    // The registry names DLLs and folders by Windows paths. Mapping C: lets those paths lead to
    // files in the build folder.
    environment->files->MapDrive('C', kDriveC);

    // Each request makes a new repository, so users do not share an open key, while the data
    // behind them is the one environment. The IDE mock below is a single shared object instead.
    ON_CALL(*factory, RegistryRepository()).WillByDefault(Invoke([this] {
      return std::make_shared<repository::TRegistryRepository>(environment);
    }));
    ON_CALL(*factory, SystemRepository()).WillByDefault(Invoke([this] {
      return std::make_shared<repository::TSystemRepository>(environment);
    }));
    ON_CALL(*factory, XmlFileRepository()).WillByDefault(Invoke([this] {
      return std::make_shared<repository::TXmlFileRepository>(environment);
    }));
    ON_CALL(*factory, ToolsApiRepository()).WillByDefault(Return(toolsApi));
    // The key is returned through the reference argument and ends without a backslash.
    ON_CALL(*toolsApi, GetBaseRegistryKey(_)).WillByDefault(Invoke([](std::string& key) {
      key = "Software\\Embarcadero\\BDS\\20.0";
      return true;
    }));
    ON_CALL(*toolsApi, GetBDSVersion()).WillByDefault(Return(20));
  }
};

TEST_F(SampleTest, GExpertsWithReboundKeysSwitchedOffExpertsAndMacros) {
  const auto element = std::make_shared<TGExperts137Element>(factory);
  // Checks the listed path, the file and its version resource on the mapped drive. On failure the
  // element's own reason is printed, which tells which step failed.
  ASSERT_TRUE(element->IsUseable()) << element->UnusableReason();
  element->RetrieveShortCuts();
  const auto rows = Rows(*element);
  // Has no "Tools -> " in front, so the sample must not place the GExperts menu in the Tools menu.
  const std::string editor = "GExperts -> Configuration... -> [Editor Experts]";
  // Compared with the defaults, Message Dialog and Grep Results are gone and Perfect Layout is on.
  // Procedure List moves from Ctrl+G to Ctrl+Shift+C and Align Lines to Ctrl+Shift+Z. Clipboard
  // History, Code Librarian and Sort Selected Lines have no default key and appear through stored
  // ones. The three macros stand between the editor experts and the remaining menu experts.
  const std::vector<Row> expected = {
      {"Grep Search...", kShift | kAlt | 'S', 0, "GExperts -> Grep Search..."},
      {"Procedure List...", kCtrl | kShift | 'C', 0, "GExperts -> Procedure List..."},
      {"Clipboard History", kCtrl | kShift | 'V', 0, "GExperts -> Clipboard History"},
      {"Code Librarian", 0x78, 0, "GExperts -> Code Librarian"},
      {"Editor Expert: Align Lines", kCtrl | kShift | 'Z', 0, editor},
      {"Editor Expert: Change Case", kShift | kAlt | 'C', 0, editor},
      {"Editor Expert: Comment Code", kCtrl | kAlt | 0xBE, 0, editor},
      {"Editor Expert: Uncomment Code", kCtrl | kAlt | 0xBC, 0, editor},
      {"Sort Selected Lines", kCtrl | kAlt | 'S', 0, editor},
      {"Editor Expert: Insert Date/Time", kCtrl | kAlt | 'A', 0, editor},
      {"Editor Expert: Move to Matching Delimiter", kCtrl | kAlt | 0x27, 0, editor},
      {"Editor Expert: Locate Matching Delimiter", kCtrl | kAlt | 0x25, 0, editor},
      {"Editor Expert: Previous Identifier Reference", kCtrl | kAlt | 0x26, 0, editor},
      {"Editor Expert: Next Identifier Reference", kCtrl | kAlt | 0x28, 0, editor},
      {"Editor Expert: Reverse Statement", kShift | kAlt | 'R', 0, editor},
      {"Editor Expert: Select Identifier", kShift | kAlt | 'I', 0, editor},
      {"Editor Expert: Uses Clause Manager", kShift | kAlt | 'U', 0, editor},
      {"Editor Expert: Expand Macro Template", kShift | kAlt | 'T', 0, editor},
      {"Macro: sd", kCtrl | kAlt | 'D', 0, "Send Debug Message"},
      {"Macro: begin", kCtrl | kShift | 'B', 0, "Embed begin/end"},
      {"Macro: tryf", kCtrl | 'T', 0, "Embed try/finally"},
      {"Find Component Reference", kCtrl | kShift | 'F', 0, "GExperts -> Find Component Reference"},
      {"Macro Library", kCtrl | kShift | 'R', 0, "GExperts -> Macro Library"},
      {"Perfect Layout", kCtrl | kShift | 'L', 0, "GExperts -> Perfect Layout"},
      {"Rename Components...", kShift | 0x71, 0, "GExperts -> Rename Components..."},
  };
  EXPECT_EQ(rows, expected);
}

TEST_F(SampleTest, OnlyMMX111IsUsableAndReadsTheElevenKey) {
  // All three classes look at the same sample, so exactly one of them may accept it; otherwise the
  // same installation would be reported more than once.
  EXPECT_FALSE(std::make_shared<TMMX10Element>(factory)->IsUseable());
  EXPECT_FALSE(std::make_shared<TMMX11Element>(factory)->IsUseable());
  const auto element = std::make_shared<TMMX111Element>(factory);
  // Reading goes on just for a usable element; the reason is printed if the sample is refused.
  ASSERT_TRUE(element->IsUseable()) << element->UnusableReason();
  element->RetrieveShortCuts();
  // Rows are compared in order, and an extra command fails as well as a missing one. Modifiers
  // combine freely: kCtrl | kAlt | 0x7B is Ctrl+Alt+F12, and Reverse Lines uses all three
  // modifiers at once.
  const std::vector<Row> expected = {
      {"ModelMaker Code Explorer", kCtrl | kAlt | 0x7B, 0, "MMX -> Code Explorer -> ModelMaker Code Explorer"},
      {"Add Method", kCtrl | kAlt | 'M', 0, "MMX -> Add -> Add Method"},
      {"Edit Entity", kCtrl | kShift | 'E', 0, "MMX -> Edit Entity..."},
      {"Navigate Up", kShift | kAlt | 0x26, 0, "MMX -> Navigate and Move -> Navigate Up"},
      {"Sync Declaration/Implementation", kCtrl | kShift | 0x26, 0, "MMX -> Sync Declaration/Implementation"},
      {"Extract Method", kCtrl | kShift | 'M', 0, "MMX -> Extract Method..."},
      {"Toggle Comment Selection", kCtrl | 0xBF, 0, "MMX -> Text Tools -> Toggle Comment Selection"},
      {"Duplicate Lines", kCtrl | 'D', 0, "MMX -> Text Tools -> Duplicate Lines"},
      {"Reverse Lines", kCtrl | kShift | kAlt | 'R', 0, "MMX -> Text Tools -> Reverse Lines"},
  };
  EXPECT_EQ(Rows(*element), expected);
}

}  // namespace
}  // namespace quarn::shortcut::element
