// The element over CnWizards' own data files, read through the real XML repository from a drive C: in a
// scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "element/CnWizardsFixture.h"
#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "repository/ScratchFolder.h"
#include "repository/XmlFile.h"

namespace quarn::test::cnwizards {
namespace {

std::string RealBytes(const std::string& relative) {
  std::ifstream in(std::string(VINDRA_REALDATA_DIR) + "/cnwizards/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same bytes with the first entry's key set, so that a file whose shipped entries carry no key shows
// whether it was read, and with what caption. Everything else (byte-order mark, encoding) stays as it is.
std::string WithFirstKey(std::string bytes, const std::string& key) {
  const std::string none = "<ShortCut>0</ShortCut>";
  const auto at = bytes.find(none);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) bytes.replace(at, none.size(), "<ShortCut>" + key + "</ShortCut>");
  return bytes;
}

// An installation on drive C: of a scratch folder: the DLL in C:\CnWizards\, its Data\ and User\ folders.
struct RealInstallation {
  ScratchFolder scratch;
  Installation installation;
  std::shared_ptr<platform::Environment> environment = std::make_shared<platform::Environment>();
  std::string dllFolder = "C:\\CnWizards\\";

  RealInstallation() {
    environment->files = std::make_shared<platform::FileSystem>();
    environment->files->MapDrive('C', scratch.Path());
    installation.modules["cnwizards_dxe12.dll"] = dllFolder + "CnWizards_DXE12.dll";
    installation.registry.AddKey("\\Software\\CnPack\\CnWizards\\Option");
  }

  // Places bytes at "Data\<name>" or "User\<name>" below the DLL's folder.
  RealInstallation& Place(const std::string& folderAndName, const std::string& bytes) {
    std::string relative = "CnWizards/" + folderAndName;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    scratch.Write(relative, bytes);
    installation.files.insert(text::AsciiLower(dllFolder + folderAndName));
    return *this;
  }

  std::vector<Item> XmlItems() {
    auto factory = installation.Factory();
    const auto env = environment;
    factory->xmlFiles = [env] { return std::make_shared<shortcut::repository::TXmlFileRepository>(env); };
    auto element = std::make_shared<shortcut::element::TCnWizards>(factory);
    element->RetrieveShortCuts();
    const auto all = Items(*element);
    // After the 19 default rows and the 10 editor-menu rows of a fresh registry.
    return all.size() <= 29 ? std::vector<Item>{} : std::vector<Item>(all.begin() + 29, all.end());
  }
};

TEST(CnWizardsRealFilesTest, ShippedCodeWrapTemplatesWithKeys) {
  const std::vector<Item> expected = {
      {"Surround With:begin..end", 0xA042},  // Shift+Alt+B
      {"Surround With:if begin..end", 0xA049},  // Shift+Alt+I
      {"Surround With:with begin..end", 0xA057},  // Shift+Alt+W
      {"Surround With:try..finally..end", 0xA054},  // Shift+Alt+T
      {"Surround With:try..except..end", 0xA045},  // Shift+Alt+E
  };
  for (const char* file : {"CodeWrap.xml", "history/CodeWrap.ad53c5c.xml"}) {
    RealInstallation real;
    real.Place("Data\\CodeWrap.xml", RealBytes(file));
    EXPECT_EQ(real.XmlItems(), expected) << file;
  }
}

TEST(CnWizardsRealFilesTest, ShippedFilesWithoutKeysAddNothing) {
  struct Case {
    const char* file;
    const char* placeAs;
  };
  const Case cases[] = {
      {"GroupReplace.xml", "Data\\GroupReplace.xml"},
      {"WebSearch_ENU.xml", "Data\\WebSearch_ENU.xml"},
      {"history/CodeWrap_CB.ad53c5c.xml", "Data\\CodeWrap.xml"},
  };
  for (const Case& c : cases) {
    RealInstallation real;
    real.Place(c.placeAs, RealBytes(c.file));
    EXPECT_TRUE(real.XmlItems().empty()) << c.file;
  }
}

TEST(CnWizardsRealFilesTest, EachEncodingIsReadWithItsCaptions) {
  struct Case {
    const char* file;
    const char* placeAs;
    Item expected;
  };
  const Case cases[] = {
      {"WebSearch_ENU.xml", "Data\\WebSearch_ENU.xml", {"Web Search:Google Search", 0x4057}},
      {"WebSearch_FRA.xml", "User\\WebSearch.xml", {"Web Search:Recherche Google", 0x4057}},
      {"WebSearch_CHS.xml", "User\\WebSearch.xml", {"Web Search:Google 中文", 0x4057}},  // UTF-8, no mark
      {"WebSearch_CHT.xml", "User\\WebSearch.xml", {"Web Search:Google 中文", 0x4057}},
      {"WebSearch_RU.xml", "User\\WebSearch.xml", {"Web Search:Искать в Google", 0x4057}},  // with a mark
      {"history/WebSearch_CHS.ad53c5c.xml", "User\\WebSearch.xml", {"Web Search:Google 中文", 0x4057}},
      {"GroupReplace.xml", "Data\\GroupReplace.xml", {"Group Replace:X <==> Y", 0x4057}},  // entities
      {"CodeWrap.xml", "User\\CodeWrap.xml", {"Surround With:(..)", 0x4057}},
  };
  for (const Case& c : cases) {
    RealInstallation real;
    real.Place(c.placeAs, WithFirstKey(RealBytes(c.file), "16471"));
    const auto items = real.XmlItems();
    ASSERT_FALSE(items.empty()) << c.file;
    EXPECT_EQ(items.front(), c.expected) << c.file;
  }
}

TEST(CnWizardsRealFilesTest, Windows1251FileWithoutDeclarationFailsAndTheOthersAreStillRead) {
  RealInstallation real;
  real.Place("User\\WebSearch.xml", WithFirstKey(RealBytes("history/WebSearch_RU.cb4836c.cp1251.xml"), "16471"))
      .Place("Data\\WebSearch_ENU.xml", WithFirstKey(RealBytes("WebSearch_ENU.xml"), "16471"))
      .Place("Data\\GroupReplace.xml", WithFirstKey(RealBytes("GroupReplace.xml"), "16466"));
  // The user's file replaces the shipped one even when it cannot be read: nothing from either.
  EXPECT_EQ(real.XmlItems(), (std::vector<Item>{{"Group Replace:X <==> Y", 0x4052}}));
}

TEST(CnWizardsRealFilesTest, DeclarationCommentCdataAndNestedEntries) {
  RealInstallation real;
  real.Place("User\\CodeWrap.xml",
             "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
             "<!-- user templates -->\r\n"
             "<TCnCodeWrapCollection PropFormat=\"node\">\r\n"
             "  <o>\r\n"
             "    <Caption><![CDATA[if (a < b) begin..end]]></Caption>\r\n"
             "    <ShortCut>16471</ShortCut>\r\n"
             "    <Items><o><Caption>Nested</Caption><ShortCut>16462</ShortCut></o></Items>\r\n"
             "  </o>\r\n"
             "  <!-- a separator follows -->\r\n"
             "  <o><Caption>-</Caption><ShortCut>0</ShortCut></o>\r\n"
             "  <o><Caption>Ctrl key text</Caption><ShortCut>Ctrl+Shift+W</ShortCut></o>\r\n"
             "</TCnCodeWrapCollection>\r\n");
  EXPECT_EQ(real.XmlItems(), (std::vector<Item>{{"Surround With:if (a < b) begin..end", 0x4057},
                                                {"Surround With:Ctrl key text", 0x6057}}));
}

TEST(CnWizardsRealFilesTest, MalformedFileAddsNothing) {
  RealInstallation real;
  real.Place("Data\\CodeWrap.xml", "<TCnCodeWrapCollection><o><Caption>x</Caption><ShortCut>16471</ShortCut></o>")
      .Place("Data\\WebSearch_ENU.xml", "");
  EXPECT_TRUE(real.XmlItems().empty());
}

}  // namespace
}  // namespace quarn::test::cnwizards
