/*
 * Tests which DLL versions the element accepts and how it mixes stored hotkeys with its four
 * defaults. A fake IDE lists the expert DLL, the settings store is added as an INI file or left
 * out, and Collect gives the element whose items are compared. A text in the HotKeys section wins
 * over the default, but only for the row whose key is there.
 */
#include <gtest/gtest.h>

#include "element/AddOnExpertFixture.h"
#include "element/DocumentInsight3.h"

namespace quarn::shortcut::element {
namespace {

using test::Item;
using test::Items;
using test::experts::ExpertIde;
using test::experts::Key;
using test::experts::Version;

constexpr const char* kDocumentInsight3Dll =
    "C:\\Program Files (x86)\\DevJet\\Documentation Insight 3\\DocInsightIDE260.dll";
constexpr const char* kStore = "C:\\users\\developer\\AppData\\Roaming\\DevJet\\DocInsight\\3.0\\Settings.ini:HotKeys#";

// Kept apart from the test fixture so that a test can also make a second, independent IDE with the
// DLL installed.
struct DocumentInsightIde : ExpertIde {
  DocumentInsightIde() { InstallDll("Documentation Insight", kDocumentInsight3Dll, Version(3, 1, 5, 2)); }
};

struct DocumentInsight3Test : testing::Test, DocumentInsightIde {};

const std::vector<Item> kDefaults{
    {"Documentation Inspector", Key("Ctrl+Shift+D")},
    {"Documentation Explorer", Key("Ctrl+Alt+N")},
    {"Fold Documentation", Key("Ctrl+Alt+C")},
    {"Unfold Documentation", Key("Ctrl+Alt+E")},
};

TEST_F(DocumentInsight3Test, OnlyVersionThreeOneIsUsable) {
  const struct {
    platform::tagVS_FIXEDFILEINFO version;
    bool useable;
  } cases[] = {{Version(3, 1, 5, 2), true},
               {Version(3, 1, 0, 0), true},
               {Version(3, 0, 0, 0), false},
               {Version(3, 2, 0, 0), false},
               {Version(4, 1, 0, 0), false}};
  for (const auto& c : cases) {
    // Each case gets its own IDE, because the fixture's IDE already lists the DLL as version
    // 3.1.5.2.
    ExpertIde ide;
    ide.InstallDll("Documentation Insight", kDocumentInsight3Dll, c.version);
    TDocumentInsight3Element element(ide.factory);
    EXPECT_EQ(element.IsUseable(), c.useable) << FileVersionText(c.version);
  }
}

TEST_F(DocumentInsight3Test, MissingOrEmptyStoreGivesTheFourDefaults) {
  {
    const auto element = Collect<TDocumentInsight3Element>();
    EXPECT_EQ(Items(*element), kDefaults);
    EXPECT_EQ(element->GetShortCut(1)->Description(), "Documentation -> Documentation Explorer");
  }
  DocumentInsightIde withEmptyStore;
  withEmptyStore.AddIniFile(kStore, {});
  EXPECT_EQ(Items(*withEmptyStore.Collect<TDocumentInsight3Element>()), kDefaults);
}

// DocExplorer gets its stored text, the empty FoldDocs and the unknown Hyper+E remove their rows,
// and DocInspector keeps its default. Four defaults therefore end as two rows.
TEST_F(DocumentInsight3Test, StoredTextsReplaceTheDefaultsAndUnknownTextsDropTheRow) {
  AddIniFile(kStore, {{"HotKeys", {{"DocExplorer", "Ctrl+Shift+E"}, {"FoldDocs", ""}, {"UnfoldDocs", "Hyper+E"}}},
                      {"Other", {{"DocInspector", "Ctrl+F9"}}}});
  const auto element = Collect<TDocumentInsight3Element>();
  const std::vector<Item> expected{
      {"Documentation Inspector", Key("Ctrl+Shift+D")},  // its key is in another section
      {"Documentation Explorer", Key("Ctrl+Shift+E")},
  };
  EXPECT_EQ(Items(*element), expected);
  EXPECT_EQ(IniCounts().opened.size(), 4u);  // one open per row; the repository keeps the file loaded
}

TEST_F(DocumentInsight3Test, WithoutAnAppDataFolderNothingIsReported) {
  // Without the folder the defaults are not used either, unlike the case where the folder is known
  // and only the file is missing.
  appData.reset();
  EXPECT_EQ(Collect<TDocumentInsight3Element>()->Count(), 0);
}

TEST(DocumentInsightSettingsStoreTest, TheStoreNameKeepsItsStreamSuffix) {
  EXPECT_EQ(DocumentInsightSettingsStore("C:\\AppData\\"),
            "C:\\AppData\\DevJet\\DocInsight\\3.0\\Settings.ini:HotKeys#");
}

}  // namespace
}  // namespace quarn::shortcut::element
