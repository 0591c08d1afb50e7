#include "exports/MatrixExport.h"

#include <gtest/gtest.h>

#include <map>

#include "exports/Csv.h"
#include "exports/ExportTestSupport.h"

namespace quarn::shortcut::exports {
namespace {

using test::exports::FakeSystem;
using test::exports::FakeToolsApi;
using test::exports::KeyRow;
using testing::_;
using testing::Invoke;
using testing::NiceMock;
using testing::Return;
using testing::StrictMock;

constexpr platform::HWND kWindow = 0x4711;

// Records every protocol call (and, through the progress callback, every progress report) in one log, so
// that tests can check order as well as content.
class RecordingFormat final : public IShortcutExport {
public:
  explicit RecordingFormat(std::vector<std::string>& ALog) : log_(ALog) {}

  bool initialiseSucceeds = true;

  std::string FileExtension() override {
    log_.push_back("FileExtension");
    return "rec";
  }
  bool InitialiseExport(const std::string& AFileName, TExportDataPtr& AExportData) override {
    log_.push_back("InitialiseExport " + AFileName);
    if (initialiseSucceeds) AExportData = std::make_unique<Data>();
    return initialiseSucceeds;
  }
  void FinaliseExport(TExportDataPtr AExportData) override {
    log_.push_back(std::string("FinaliseExport") + (dynamic_cast<Data*>(AExportData.get()) ? "" : " foreign data"));
  }
  void StartHeader(TExportData& d) override { Log(d, "StartHeader"); }
  void AddHeader(TExportData& d, const std::string& AHeader) override { Log(d, "AddHeader " + AHeader); }
  void EndHeader(TExportData& d) override { Log(d, "EndHeader"); }
  void StartKey(TExportData& d, const quarn::platform::keys::TVirtualKeyDetail& AKey) override {
    Log(d, "StartKey " + (AKey.ConstantName.empty() ? std::string(1, static_cast<char>(AKey.Value))
                                                    : std::string(AKey.ConstantName)));
  }
  void EndKey(TExportData& d) override { Log(d, "EndKey"); }
  void StartKeyWithModifier(TExportData& d) override { Log(d, "StartCell"); }
  void AddKeyWithModifierDetails(TExportData& d, const std::string& ADetails, TDetailsType AType) override {
    Log(d, std::string(AType == TDetailsType::OperatingSystem ? "OS "
                       : AType == TDetailsType::IDE           ? "IDE "
                                                              : "None ") +
               ADetails);
  }
  void EndKeyWithModifier(TExportData& d) override { Log(d, "EndCell"); }

private:
  struct Data : TExportData {};
  void Log(TExportData& d, std::string AEntry) {
    log_.push_back(dynamic_cast<Data*>(&d) ? std::move(AEntry) : AEntry + " foreign data");
  }
  std::vector<std::string>& log_;
};

class MatrixExportTest : public testing::Test {
protected:
  std::vector<std::string> log;
  RecordingFormat format{log};
  std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
  std::shared_ptr<FakeToolsApi> tools = std::make_shared<FakeToolsApi>();
  TMatrixExport exporter{system, tools};

  TMatrixExportOptions Options(bool open = false) {
    TMatrixExportOptions options;
    options.WindowHandle = kWindow;
    options.OpenAfterwards = open;
    options.Progress = [this](const TExportProgress& p) {
      log.push_back("Progress " + std::to_string(p.Minimum) + ".." + std::to_string(p.Maximum) + " at " +
                    std::to_string(p.Position) + (p.Visible ? "" : " hidden"));
    };
    return options;
  }

  std::vector<std::string> Matching(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const auto& entry : log)
      if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
    return found;
  }

  // The logged calls between StartKey NAME and its EndKey.
  std::vector<std::string> RowOf(const std::string& name) const {
    auto start = std::find(log.begin(), log.end(), "StartKey " + name);
    EXPECT_NE(start, log.end()) << name;
    auto end = std::find(start, log.end(), "EndKey");
    return {start + 1, end};
  }

  // The entries of each of a row's eight cells.
  std::vector<std::vector<std::string>> CellsOf(const std::string& name) const {
    std::vector<std::vector<std::string>> cells;
    for (const auto& entry : RowOf(name)) {
      if (entry == "StartCell")
        cells.emplace_back();
      else if (entry != "EndCell")
        cells.back().push_back(entry);
    }
    return cells;
  }
};

TEST_F(MatrixExportTest, OneHeaderOfTenCellsAnd109RowsOfEightCellsInTableOrder) {
  const auto result = exporter.ExecuteTo(&format, "/out/matrix.rec", Options());
  EXPECT_EQ(result.Status, TMatrixExportStatus::Written);
  EXPECT_EQ(result.FileExtension, "rec");

  EXPECT_EQ(log.front(), "FileExtension");
  EXPECT_EQ(log[1], "InitialiseExport /out/matrix.rec");
  EXPECT_EQ(Matching("FileExtension").size(), 1u);
  EXPECT_EQ(Matching("FinaliseExport"), std::vector<std::string>{"FinaliseExport"});
  EXPECT_EQ(Matching("StartHeader").size(), 1u);
  EXPECT_EQ(Matching("AddHeader"),
            (std::vector<std::string>{"AddHeader Value/Constant", "AddHeader Description", "AddHeader ",
                                      "AddHeader Shift", "AddHeader Ctrl", "AddHeader Ctrl+Shift", "AddHeader Alt",
                                      "AddHeader Alt+Shift", "AddHeader Alt+Ctrl", "AddHeader Alt+Ctrl+Shift"}));
  // Every call between Initialise and Finalise carried the run's own data.
  for (const auto& entry : log) EXPECT_EQ(entry.find("foreign"), std::string::npos) << entry;

  const auto keys = Matching("StartKey ");
  ASSERT_EQ(keys.size(), 109u);
  EXPECT_EQ(keys.front(), "StartKey VK_BACK");
  EXPECT_EQ(keys.back(), "StartKey VK_OEM_7");
  EXPECT_EQ(Matching("EndKey").size(), 109u);
  EXPECT_EQ(Matching("StartCell").size(), 109u * 8);
  EXPECT_EQ(Matching("EndCell").size(), 109u * 8);
  for (const auto& key : keys) EXPECT_EQ(CellsOf(key.substr(9)).size(), 8u) << key;
  // Rows of the table without the matrix check never appear.
  EXPECT_TRUE(Matching("StartKey VK_SHIFT").empty());
  EXPECT_TRUE(Matching("StartKey VK_LWIN").empty());

  // The strict nesting a format may rely on.
  int depth = 0;
  for (const auto& entry : log) {
    if (entry == "StartHeader" || entry.rfind("StartKey ", 0) == 0) {
      EXPECT_EQ(depth++, 0) << entry;
    } else if (entry == "StartCell") {
      EXPECT_EQ(depth++, 1);
    } else if (entry == "EndCell") {
      EXPECT_EQ(--depth, 1);
    } else if (entry == "EndHeader" || entry == "EndKey") {
      EXPECT_EQ(--depth, 0) << entry;
    } else if (entry.rfind("OS ", 0) == 0 || entry.rfind("IDE ", 0) == 0) {
      EXPECT_EQ(depth, 2) << entry;
    } else if (entry.rfind("AddHeader", 0) == 0) {
      EXPECT_EQ(depth, 1);
    }
  }
}

TEST_F(MatrixExportTest, ProgressCoversAll257RowsAndReachesItsMaximumAtTheLastRow) {
  exporter.ExecuteTo(&format, "f", Options());
  const auto reports = Matching("Progress");
  ASSERT_EQ(reports.size(), 1u + 257u + 1u);
  EXPECT_EQ(reports.front(), "Progress 0..257 at 0");
  for (int i = 1; i <= 257; ++i) EXPECT_EQ(reports[i], "Progress 0..257 at " + std::to_string(i));
  EXPECT_EQ(reports.back(), "Progress 0..257 at 257 hidden");

  // The progress is shown before the header; the seven unchecked rows below VK_BACK advance it.
  auto position = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
  EXPECT_LT(position("Progress 0..257 at 0"), position("StartHeader"));
  EXPECT_EQ(position("StartKey VK_BACK"), position("Progress 0..257 at 7") + 1);
  // VK_OEM_7 is row 224; the rows after it are unchecked and still advance the bar, up to its maximum.
  EXPECT_EQ(position("Progress 0..257 at 225"), position("StartKey VK_OEM_7") + 1 + 8 * 2 + 1);
  EXPECT_LT(position("Progress 0..257 at 257"), position("FinaliseExport"));
}

TEST_F(MatrixExportTest, CellListsTheOperatingSystemFirstThenEachIdeBindingInOrder) {
  const std::uint32_t ctrlShift = platform::MOD_CONTROL | platform::MOD_SHIFT;
  system->taken = {{ctrlShift, 0x41}, {platform::MOD_ALT, 0x41}};
  tools->bindings[0x6041] = {"Delphi IDE", "GExperts"};  // Ctrl+Shift+A
  tools->bindings[0x0041] = {"Default keymap"};  // plain A, no modifier

  EXPECT_CALL(*system, IsHotKeyRegisteredByTheOperatingSystem(kWindow, FakeSystem::kAtom, _, _)).Times(872);
  exporter.ExecuteTo(&format, "f", Options());

  const auto cells = CellsOf("A");
  const std::vector<std::vector<std::string>> expected = {
      {"IDE Default keymap"},  // none
      {},  // Shift
      {},  // Ctrl
      {"OS OS Hotkey", "IDE Delphi IDE", "IDE GExperts"},  // Ctrl+Shift
      {"OS OS Hotkey"},  // Alt
      {},
      {},
      {}};
  EXPECT_EQ(cells, expected);
}

TEST_F(MatrixExportTest, EachCombinationIsLookedUpWithTheShortCutOfItsModifiers) {
  std::vector<platform::TShortCut> asked;
  ON_CALL(*tools, GetKeyboardBindingsDetails(_)).WillByDefault(Invoke([&](platform::TShortCut s) {
    asked.push_back(s);
    return std::vector<repository::TModuleDetail>{};
  }));
  exporter.ExecuteTo(&format, "f", Options());
  ASSERT_EQ(asked.size(), 872u);
  // VK_BACK is the first exported row: none, Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift, Alt+Ctrl, Alt+Ctrl+Shift.
  EXPECT_EQ(std::vector<platform::TShortCut>(asked.begin(), asked.begin() + 8),
            (std::vector<platform::TShortCut>{0x0008, 0x2008, 0x4008, 0x6008, 0x8008, 0xA008, 0xC008, 0xE008}));
}

TEST_F(MatrixExportTest, AtomIsAddedUnderTheViewsNameAndDeletedOnce) {
  testing::InSequence order;
  EXPECT_CALL(*system, GlobalAddAtom("TfrmSearchRegisteredShortcuts")).WillOnce(Return(FakeSystem::kAtom));
  EXPECT_CALL(*system, GlobalDeleteAtom(FakeSystem::kAtom)).Times(1);
  exporter.ExecuteTo(&format, "f", Options());
}

TEST_F(MatrixExportTest, FailingLookUpStillDeletesTheAtomHidesTheProgressAndFinalises) {
  tools->failOn = 0x4041;  // Ctrl+A, the third cell of the row of A
  EXPECT_CALL(*system, GlobalDeleteAtom(FakeSystem::kAtom)).Times(1);
  EXPECT_CALL(*system, ShellExecute(_, _, _, _, _, _)).Times(0);
  EXPECT_THROW(exporter.ExecuteTo(&format, "f", Options(true)), std::runtime_error);

  EXPECT_EQ(log.back(), "FinaliseExport");
  EXPECT_EQ(RowOf("A"),
            (std::vector<std::string>{"StartCell", "EndCell", "StartCell", "EndCell", "StartCell",
                                      "Progress 0..257 at 68", "Progress 0..257 at 68 hidden", "FinaliseExport"}));
  // Row 67 of the table is the one that failed: its step is counted before the bar is hidden.
  EXPECT_TRUE(Matching("StartKey B").empty());
}

TEST_F(MatrixExportTest, FailingHeaderTextIsCleanedUpTheSameWay) {
  ON_CALL(*system, ModifiersToString(2)).WillByDefault(Invoke([](int) -> std::string {
    throw std::runtime_error("no resources");
  }));
  EXPECT_CALL(*system, GlobalDeleteAtom(FakeSystem::kAtom)).Times(1);
  EXPECT_THROW(exporter.ExecuteTo(&format, "f", Options()), std::runtime_error);
  EXPECT_EQ(Matching("FinaliseExport").size(), 1u);
  EXPECT_EQ(Matching("Progress").back(), "Progress 0..257 at 0 hidden");
}

TEST_F(MatrixExportTest, FormatThatCannotCreateTheFileGetsNoFurtherCall) {
  format.initialiseSucceeds = false;
  EXPECT_CALL(*system, GlobalAddAtom(_)).Times(0);
  EXPECT_CALL(*system, ShellExecute(_, _, _, _, _, _)).Times(0);
  const auto result = exporter.ExecuteTo(&format, "/no/such/folder/m.rec", Options(true));
  EXPECT_EQ(result.Status, TMatrixExportStatus::NotCreated);
  EXPECT_EQ(log, (std::vector<std::string>{"FileExtension", "InitialiseExport /no/such/folder/m.rec"}));
}

TEST_F(MatrixExportTest, SaveDialogGetsTheExtensionAndCancellingWritesNothing) {
  EXPECT_CALL(*system, GetSaveFileName(kWindow, "rec", _)).WillOnce(Return(false));
  EXPECT_CALL(*system, GlobalAddAtom(_)).Times(0);
  EXPECT_CALL(*system, ShellExecute(_, _, _, _, _, _)).Times(0);
  const auto result = exporter.Execute(&format, Options(true));
  EXPECT_EQ(result.Status, TMatrixExportStatus::Cancelled);
  EXPECT_EQ(log, std::vector<std::string>{"FileExtension"});
}

TEST_F(MatrixExportTest, SaveDialogsChoiceIsWrittenAndOpenedWhenItExists) {
  EXPECT_CALL(*system, GetSaveFileName(kWindow, "rec", _))
      .WillOnce(Invoke([](platform::HWND, const std::string&, std::string& name) {
        name = "/home/dev/matrix.rec";
        return true;
      }));
  EXPECT_CALL(*system, FileExists("/home/dev/matrix.rec", true)).WillOnce(Return(true));
  EXPECT_CALL(*system, ShellExecute(kWindow, "open", "/home/dev/matrix.rec", "", "", platform::SW_SHOWNORMAL));
  const auto result = exporter.Execute(&format, Options(true));
  EXPECT_EQ(result.Status, TMatrixExportStatus::Written);
  EXPECT_TRUE(result.Opened);
  EXPECT_EQ(Matching("InitialiseExport"), std::vector<std::string>{"InitialiseExport /home/dev/matrix.rec"});
}

TEST_F(MatrixExportTest, OpenedOnlyWhenAskedAndTheFileExists) {
  EXPECT_CALL(*system, FileExists("f", true)).WillOnce(Return(false));
  EXPECT_CALL(*system, ShellExecute(_, _, _, _, _, _)).Times(0);
  EXPECT_FALSE(exporter.ExecuteTo(&format, "f", Options(true)).Opened);

  EXPECT_CALL(*system, FileExists(_, _)).Times(0);
  EXPECT_FALSE(exporter.ExecuteTo(&format, "f", Options(false)).Opened);
}

TEST_F(MatrixExportTest, NoFormatChosenDoesNothing) {
  StrictMock<test::MockSystemRepository> strict;
  TMatrixExport bare(std::shared_ptr<repository::ISystemRepository>(&strict, [](auto*) {}), tools);
  EXPECT_EQ(bare.Execute(nullptr, Options(true)).Status, TMatrixExportStatus::NoFormat);
  EXPECT_EQ(bare.ExecuteTo(nullptr, "f", Options(true)).Status, TMatrixExportStatus::NoFormat);
  EXPECT_EQ(tools->lookUps, 0);
}

TEST_F(MatrixExportTest, FactoryGivesTheTwoRepositoriesOnce) {
  auto factory = std::make_shared<NiceMock<test::MockRepositoryFactory>>();
  EXPECT_CALL(*factory, SystemRepository()).WillOnce(Return(system));
  EXPECT_CALL(*factory, ToolsApiRepository()).WillOnce(Return(tools));
  TMatrixExport fromFactory(factory);
  fromFactory.ExecuteTo(&format, "f", Options());
  fromFactory.ExecuteTo(&format, "g", Options());
  EXPECT_EQ(tools->lookUps, 2 * 872);
}

// The whole road with the real CSV format: what a user finds in the file.
TEST_F(MatrixExportTest, CsvFileOfAWholeRun) {
  test::exports::ScratchFolder folder;
  system->taken = {{platform::MOD_CONTROL, 0x41}};
  tools->bindings[0x4041] = {"Delphi IDE"};
  tools->bindings[0x0008] = {"Default keymap", "Editor, \"classic\""};
  TCsvShortcutExport csv(nullptr);
  const std::string name = folder / "matrix.csv";
  ASSERT_EQ(exporter.ExecuteTo(&csv, name, Options()).Status, TMatrixExportStatus::Written);

  const std::string text = test::exports::ReadWholeFile(name);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  ASSERT_EQ(lines.size(), 110u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(lines[0], "Value/Constant,Description,,Shift,Ctrl,Ctrl+Shift,Alt,Alt+Shift,Alt+Ctrl,Alt+Ctrl+Shift");
  EXPECT_EQ(lines[1], R"(VK_BACK,"BACKSPACE key","""Default keymap"",""Editor, """"classic""""""",,,,,,,)");
  const auto a = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("$41,", 0) == 0; });
  ASSERT_NE(a, lines.end());
  EXPECT_EQ(*a, R"($41,"A key",,,"""OS Hotkey"",""Delphi IDE""",,,,,)");
  EXPECT_EQ(
      lines[109].rfind(
          R"(VK_OEM_7,"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the 'single-quote/double-quote' key",)",
          0),
      0u);
}

}  // namespace
}  // namespace quarn::shortcut::exports
