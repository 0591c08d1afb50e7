/*
 * Checks how a module's version resource is turned into a list of named text fields and a fixed
 * version record. The fixture writes small PE files into a scratch folder, and the reader under
 * test gets at them through a system service that forwards to the platform functions and records
 * what it was asked. Nothing is read at construction: the first getter runs the whole sequence of
 * size, buffer, copy, queries and free, and later getters answer from what was kept. The last
 * group swaps the files for a strict mock, to force failures at chosen steps of that sequence.
 */
#include "repository/FileVersionInformation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "platform/Environment.h"
#include "platform/pe/VersionApi.h"
#include "support/Mocks.h"
#include "support/PeFixtures.h"

namespace quarn::test {
namespace {

using quarn::shortcut::repository::TFileVersionInformation;
using quarn::shortcut::repository::TVersionInformation;
using testing::_;
using testing::Invoke;
using testing::Return;

// The version operations of the system services over host files, forwarding to the platform functions as
// the real repository does; counts its calls and checks that every buffer it hands out comes back.
class HostVersionSystem : public repo::ISystemRepository {
public:
  // Runs when the last owner lets go, so a buffer still held after the test body is reported
  // against that test.
  ~HostVersionSystem() override { EXPECT_TRUE(live.empty()) << "a reading buffer was never freed"; }

  std::uint32_t GetLastError() override { return platform::GetLastError(); }
  void GetMem(void*& APointer, int ASize) override {
    APointer = ::operator new(static_cast<std::size_t>(ASize));
    // Remembers the address so that the free and the destructor can check it.
    live.insert(APointer);
  }
  void FreeMem(void*& APointer) override {
    // Erasing gives 1 only for an address still in the set, so a foreign pointer or a second free
    // of the same buffer is reported.
    EXPECT_EQ(live.erase(APointer), 1u) << "freed a buffer that was not handed out";
    ::operator delete(APointer);
  }
  std::uint32_t GetFileVersionInfoSize(const std::string& AFilename, std::uint32_t& lpdwHandle) override {
    // A reading starts by asking for the size, so this count tells how many readings were begun.
    ++sizeCalls;
    return platform::pe::GetFileVersionInfoSize(AFilename, lpdwHandle);
  }
  bool GetFileVersionInfo(const std::string& AFilename, std::uint32_t AHandle, std::uint32_t ALength,
                          void* APointer) override {
    return platform::pe::GetFileVersionInfo(AFilename, AHandle, ALength, APointer);
  }
  bool VerQueryValue(const void* ABlock, const std::string& ASubBlock, const void*& ABuffer,
                     std::uint32_t& ALength) override {
    // Recorded before forwarding, so queries that find nothing are counted too.
    queries.push_back(ASubBlock);
    return platform::pe::VerQueryValue(ABlock, ASubBlock, ABuffer, ALength);
  }

  // Not part of reading a version resource.
  [[noreturn]] static void Unused() { throw std::logic_error("not a version operation"); }
  // The helper never returns, which is why these overrides need no return value. A reader that
  // strays into one of them fails its test with a logic_error.
  bool FileExists(const std::string&, bool) override { Unused(); }
  bool DirectoryExists(const std::string&, bool) override { Unused(); }
  bool GetAppDataDirectory(std::string&) override { Unused(); }
  bool GetVersionInformation(const std::string&, platform::tagVS_FIXEDFILEINFO&) override { Unused(); }
  quarn::shortcut::repository::IFileVersionInformationPtr GetVersionInformation(const std::string&) override {
    Unused();
  }
  std::uint32_t GetCurrentProcessID() override { Unused(); }
  platform::TShortCut ShortCut(std::uint16_t, platform::TShiftState) override { Unused(); }
  platform::TShortCut TextToShortCut(const std::string&) override { Unused(); }
  platform::NativeUInt CreateToolhelp32Snapshot(std::uint32_t, std::uint32_t) override { Unused(); }
  bool Module32First(platform::NativeUInt, platform::tagMODULEENTRY32W&) override { Unused(); }
  bool Module32Next(platform::NativeUInt, platform::tagMODULEENTRY32W&) override { Unused(); }
  bool CloseHandle(platform::NativeUInt) override { Unused(); }
  std::string GetModulePath(const std::string&) override { Unused(); }
  std::uint16_t GlobalAddAtom(const std::string&) override { Unused(); }
  std::uint32_t GlobalDeleteAtom(std::uint16_t) override { Unused(); }
  bool IsHotKeyRegisteredByTheOperatingSystem(platform::HWND, int, std::uint32_t, std::uint32_t) override { Unused(); }
  platform::TShiftState ModifiersToShiftState(int) override { Unused(); }
  std::string ModifiersToString(int) override { Unused(); }
  bool GetSaveFileName(platform::HWND, const std::string&, std::string&) override { Unused(); }
  platform::NativeUInt ShellExecute(platform::HWND, const std::string&, const std::string&, const std::string&,
                                    const std::string&, int) override {
    Unused();
  }

  // Buffers handed out and not yet freed.
  std::set<void*> live;
  int sizeCalls = 0;
  // Sub-block paths in the order asked, added up over the readers that share this service in one
  // test.
  std::vector<std::string> queries;
};

class FileVersionInformationTest : public testing::Test {
protected:
  // Writes a module and returns a reader that has not opened it yet; the first getter does that.
  std::shared_ptr<TFileVersionInformation> Read(const std::vector<pe::VersionResourceContent>& versions,
                                                std::uint16_t machine = pe::IMAGE_FILE_MACHINE_I386) {
    // The counter gives module0.dll, module1.dll and so on, so a second call in one test does not
    // overwrite the file of the first.
    const auto file = dir.Write("module" + std::to_string(count++) + ".dll", DllWith(versions, machine));
    return std::make_shared<TFileVersionInformation>(file.string(), system);
  }
  std::shared_ptr<TFileVersionInformation> Read(std::vector<std::pair<std::string, std::string>> strings) {
    return Read({VersionContent(std::move(strings))});
  }

  // Walks the list by position, the way a display would. In the failed state it would yield one
  // blank pair, because the count is 1 there.
  static std::vector<std::pair<std::string, std::string>> Pairs(TFileVersionInformation& info) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::uint32_t i = 0; i < info.GetCount(); ++i)
      pairs.emplace_back(info.GetFieldName(static_cast<int>(i)), info.GetFieldValue(static_cast<int>(i)));
    return pairs;
  }

  ScratchDir dir;
  std::shared_ptr<HostVersionSystem> system = std::make_shared<HostVersionSystem>();
  int count = 0;
};

using Pair = std::pair<std::string, std::string>;

TEST_F(FileVersionInformationTest, ListsTheFieldsFoundInAscendingKindOrder) {
  // Stored with the description first, so the expected order can only come from the reader's
  // sorting by kind, not from the file.
  auto info = Read({{"FileDescription", "Acme expert"}, {"CompanyName", "Acme Ltd"}});
  EXPECT_FALSE(info->HasErrored());
  EXPECT_EQ(Pairs(*info), (std::vector<Pair>{{"Company Name", "Acme Ltd"}, {"File Description", "Acme expert"}}));
  EXPECT_EQ(info->GetFieldString(TVersionInformation::CompanyName), "Acme Ltd");
  // An absent field gives empty text rather than an error.
  EXPECT_EQ(info->GetFieldString(TVersionInformation::Comments), "");
  EXPECT_EQ(info->GetFieldString(TVersionInformation::Error), "");
}

TEST_F(FileVersionInformationTest, AllThirteenFieldsWhateverTheTableOrder) {
  std::vector<std::pair<std::string, std::string>> strings;
  // Stored from 13 down to 1, the reverse of the expected order. Index 0 is left out, and stopping
  // at 1 also keeps the unsigned counter from wrapping.
  for (std::size_t kind = 13; kind >= 1; --kind)
    strings.emplace_back(quarn::shortcut::repository::TVersionInformationNames[kind], "value " + std::to_string(kind));
  // A name outside the known kinds is passed over, so the count stays at 13.
  strings.emplace_back("Unlisted", "not one of ours");
  auto info = Read(strings);
  ASSERT_EQ(info->GetCount(), 13u);
  for (std::size_t kind = 1; kind <= 13; ++kind) {
    // Positions start at 0 and kinds at 1: kind 13 sits at position 12. This holds only because no
    // kind is missing here.
    EXPECT_EQ(info->GetFieldName(static_cast<int>(kind - 1)),
              quarn::shortcut::repository::TVersionInformationDetails[kind]);
    EXPECT_EQ(info->GetFieldValue(static_cast<int>(kind - 1)), "value " + std::to_string(kind));
    EXPECT_EQ(info->GetFieldString(static_cast<TVersionInformation>(kind)), "value " + std::to_string(kind));
  }
  EXPECT_EQ(info->GetFieldName(7), "Legal TradeMarks");
}

TEST_F(FileVersionInformationTest, FieldsWithEmptyTextAreNotListed) {
  // The explicit length keeps the leading null and the text behind it; a plain literal would end
  // at once. Read up to its null, this value is empty and drops out like the first one.
  auto info = Read({{"CompanyName", ""}, {"ProductName", "Acme"}, {"Comments", std::string("\0tail", 5)}});
  EXPECT_EQ(Pairs(*info), (std::vector<Pair>{{"Product Name", "Acme"}}));
  EXPECT_EQ(info->GetFieldString(TVersionInformation::CompanyName), "");
}

TEST_F(FileVersionInformationTest, TextIsReadUpToItsNullAndConvertedToUtf8) {
  // The check mark lies outside Latin-1, so a conversion that kept just the low byte of each
  // UTF-16 unit would be noticed.
  auto info = Read({{"LegalCopyright", "Copyright © 2019 Ünïcode ✓"}});
  EXPECT_EQ(info->GetFieldString(TVersionInformation::LegalCopyright), "Copyright © 2019 Ünïcode ✓");
}

TEST_F(FileVersionInformationTest, MissingOrUnreadableFilesGiveTheFailedState) {
  pe::PeImageContent noVersion;
  // Four ways to fail: a name that is no file, a missing file, a file that is not a PE image, and
  // a sound image without a version resource.
  std::vector<std::shared_ptr<TFileVersionInformation>> cases = {
      std::make_shared<TFileVersionInformation>("<unknown>", system),
      std::make_shared<TFileVersionInformation>((dir.path() / "missing.dll").string(), system),
      std::make_shared<TFileVersionInformation>(dir.Write("text.dll", {'h', 'i'}).string(), system),
      std::make_shared<TFileVersionInformation>(dir.Write("plain.dll", pe::BuildImage(noVersion)).string(), system),
  };
  for (auto& info : cases) {
    EXPECT_TRUE(info->HasErrored());
    // The failed state counts one blank entry, unlike a resource without texts, which counts none.
    EXPECT_EQ(info->GetCount(), 1u);
    EXPECT_EQ(info->GetFieldName(0), "");
    EXPECT_EQ(info->GetFieldValue(0), "");
    EXPECT_EQ(info->GetFieldName(5), "") << "no index error in the failed state";
    EXPECT_EQ(info->GetFieldString(TVersionInformation::FileDescription), "");
    EXPECT_EQ(info->GetFileVersion(), platform::tagVS_FIXEDFILEINFO{});
  }
}

TEST_F(FileVersionInformationTest, ReadsOnceAndKeepsTheFixedRecord) {
  auto content = VersionContent({{"CompanyName", "Acme"}});
  content.fixed = pe::MakeFixedFileInfo({26, 0, 32429, 4364}, {26, 0, 0, 0});
  // Set by hand, as the helper takes only the two versions; the comparison of whole records then
  // covers this field as well.
  content.fixed.dwFileDateMS = 0x01D5;
  const auto file = dir.Write("acme.dll", DllWith({content}));
  TFileVersionInformation info(file.string(), system);
  EXPECT_EQ(system->sizeCalls, 0) << "nothing is read before the first use";
  const auto first = info.GetFileVersion();
  EXPECT_EQ(first, content.fixed);
  // With the file gone, a second reading would end in the failed state, so the answers below must
  // come from memory.
  std::filesystem::remove(file);  // and the reading buffer is long gone
  EXPECT_EQ(info.GetFileVersion(), first);
  EXPECT_EQ(info.GetCount(), 1u);
  EXPECT_EQ(info.GetFieldString(TVersionInformation::CompanyName), "Acme");
  EXPECT_EQ(system->sizeCalls, 1);
}

TEST_F(FileVersionInformationTest, ResourceWithoutTextFields) {
  auto noStrings = VersionContent({});
  auto noTable = VersionContent({});
  // One variant has a string table with nothing in it, the other has no string table at all; both
  // must look the same to the caller.
  noTable.withStringTable = false;
  for (const auto& content : {noStrings, noTable}) {
    auto info = Read({content});
    EXPECT_FALSE(info->HasErrored());
    EXPECT_EQ(info->GetCount(), 0u);
    EXPECT_EQ(info->GetFileVersion(), content.fixed);
    // Not a failed state, so positions are checked, and in an empty list even 0 is outside.
    EXPECT_THROW(info->GetFieldName(0), std::out_of_range);
  }
}

// Without a translation table no string table can be named: an empty list, the fixed record still read.
TEST_F(FileVersionInformationTest, ResourceWithoutTranslationTable) {
  // The company name is in the file, but the path to it is built from the translation, so it
  // cannot be reached.
  auto content = VersionContent({{"CompanyName", "Acme"}});
  content.withTranslation = false;
  auto info = Read({content});
  EXPECT_FALSE(info->HasErrored());
  EXPECT_EQ(info->GetCount(), 0u);
  EXPECT_EQ(info->GetFileVersion(), content.fixed);
}

TEST_F(FileVersionInformationTest, OnlyTheFirstTranslationIsConsulted) {
  auto content = VersionContent({{"CompanyName", "Firma GmbH"}}, 0x407, 1200);
  // Low word 0x0409 is the language and high word 0x04E4 is code page 1252, which together name
  // the extra table below.
  content.extraTranslations = {0x04E40409};
  // Comments exists in this second table alone, so its absence from the list shows that there is
  // no fallback for single fields.
  content.extraStringTables = {{0x409, 1252, {{"CompanyName", "Acme Ltd"}, {"Comments", "English only"}}}};
  auto info = Read({content});
  EXPECT_EQ(Pairs(*info), (std::vector<Pair>{{"Company Name", "Firma GmbH"}}));
  EXPECT_EQ(system->queries.at(0), "\\VarFileInfo\\Translation");
  EXPECT_EQ(system->queries.at(1), "\\");
  // The table name is language then code page, four lower-case hex digits each: 0x407 gives 0407
  // and 1200 gives 04b0.
  EXPECT_EQ(system->queries.at(2), "\\StringFileInfo\\040704b0\\Author");
  // One query for the translation, one for the fixed record and 13 for the kinds, asked even where
  // the field is missing.
  EXPECT_EQ(system->queries.size(), 15u);
}

TEST_F(FileVersionInformationTest, Pe32PlusFiles) {
  // The optional header of PE32+ is laid out differently, which moves the data directories that
  // lead to the resources.
  auto info = Read({VersionContent({{"ProductName", "Acme 64"}})}, pe::IMAGE_FILE_MACHINE_AMD64);
  EXPECT_EQ(Pairs(*info), (std::vector<Pair>{{"Product Name", "Acme 64"}}));
}

TEST_F(FileVersionInformationTest, PositionsOutsideTheListRaise) {
  auto info = Read({{"CompanyName", "Acme"}, {"ProductName", "Anvil"}});
  EXPECT_EQ(info->GetFieldName(1), "Product Name");
  // Below the list, the first position past its two entries, and far beyond.
  for (int index : {-1, 2, 1000}) {
    EXPECT_THROW(info->GetFieldName(index), std::out_of_range) << index;
    EXPECT_THROW(info->GetFieldValue(index), std::out_of_range) << index;
  }
}

TEST(FixedFileInfoDisplay, FieldsInRecordOrderAndVersionText) {
  const auto info = pe::MakeFixedFileInfo({26, 0, 32429, 4364}, {26, 0, 0, 0});
  const auto fields = quarn::shortcut::repository::FixedFileInfoFields(info);
  // These are the numeric members of the fixed record; that there are 13 text kinds as well is a
  // coincidence.
  ASSERT_EQ(fields.size(), 13u);
  EXPECT_EQ(fields.front(), (std::pair<std::string, std::uint32_t>{"dwSignature", 0xFEEF04BD}));
  // The low half packs the third and fourth version parts, 32429 in the upper 16 bits and 4364 in
  // the lower.
  EXPECT_EQ(fields[3], (std::pair<std::string, std::uint32_t>{"dwFileVersionLS", (32429u << 16) | 4364u}));
  EXPECT_EQ(fields.back().first, "dwFileDateLS");
  EXPECT_EQ(quarn::shortcut::repository::FormatVersion(info.dwFileVersionMS, info.dwFileVersionLS), "26.0.32429.4364");
  // Each 16-bit part is unsigned, so all bits set reads as 65535 and not as -1.
  EXPECT_EQ(quarn::shortcut::repository::FormatVersion(0xFFFFFFFF, 0), "65535.65535.0.0");
}

// Through a mock: the buffer goes back on every path, and a failed copy is never queried.
TEST(FileVersionInformationBuffer, FreedOnEveryPath) {
  // Static, so the lambdas below can name it without capturing it; its 64 bytes match the size the
  // mock reports.
  static char storage[64];
  // Expects one size call, one allocation and one free. The mock is strict, so a call without an
  // expectation fails the test, which is how an unwanted query is caught.
  auto setUp = [](testing::StrictMock<MockSystemRepository>& m) {
    EXPECT_CALL(m, GetFileVersionInfoSize("x.dll", _)).WillOnce(Return(64u));
    EXPECT_CALL(m, GetMem(_, 64)).WillOnce(Invoke([](void*& p, int) { p = storage; }));
    EXPECT_CALL(m, FreeMem(_)).WillOnce(Invoke([](void*& p) { EXPECT_EQ(p, storage); }));
  };
  {  // the copy fails: the failed state, no query
    auto m = std::make_shared<testing::StrictMock<MockSystemRepository>>();
    setUp(*m);
    EXPECT_CALL(*m, GetFileVersionInfo("x.dll", 0u, 64u, storage)).WillOnce(Return(false));
    EXPECT_CALL(*m, GetLastError()).WillOnce(Return(5u));
    TFileVersionInformation info("x.dll", m);
    EXPECT_TRUE(info.HasErrored());
  }
  {  // a query raises: the error escapes, the buffer is freed, nothing half-read remains
    auto m = std::make_shared<testing::StrictMock<MockSystemRepository>>();
    setUp(*m);
    EXPECT_CALL(*m, GetFileVersionInfo("x.dll", 0u, 64u, storage)).WillOnce(Return(true));
    EXPECT_CALL(*m, VerQueryValue(storage, "\\VarFileInfo\\Translation", _, _))
        .WillOnce(testing::Throw(std::runtime_error("query failed")));
    TFileVersionInformation info("x.dll", m);
    EXPECT_THROW(info.GetCount(), std::runtime_error);
    // Verifies here that the free already happened when the error escaped, not merely by the end
    // of the block, and clears the way for the second reading.
    testing::Mock::VerifyAndClearExpectations(m.get());
    // A size of 0 ends the second reading in the failed state, with no allocation expected.
    EXPECT_CALL(*m, GetFileVersionInfoSize("x.dll", _)).WillOnce(Return(0u));
    EXPECT_CALL(*m, GetLastError()).WillOnce(Return(2u));
    EXPECT_TRUE(info.HasErrored()) << "the next use reads again";
  }
  {  // no resource: no buffer at all
    auto m = std::make_shared<testing::StrictMock<MockSystemRepository>>();
    // No allocation or free is expected, so the strict mock would report either.
    EXPECT_CALL(*m, GetFileVersionInfoSize("x.dll", _)).WillOnce(Return(0u));
    EXPECT_CALL(*m, GetLastError()).WillOnce(Return(1813u));
    TFileVersionInformation info("x.dll", m);
    EXPECT_EQ(info.GetCount(), 1u);
  }
}

}  // namespace
}  // namespace quarn::test
