/*
 * Tests the behaviour the editor keymap elements share: recognising the active keymap, explaining
 * why another is unusable, and dropping Ctrl+Alt rows when the IDE option is off. IsUseable reads
 * the speed setting from the editor options key; RetrieveShortCuts later reads the Ctrl+Alt option
 * and then adds the rows. EditorOptions describes the registry content and EditorOptionsIde turns
 * it into a fake IDE whose counters reveal keys left open. Real keymaps cover selection and row
 * totals, while TestKeymap supplies small tables for the filter and for bad rows.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EditorOptionsFixture.h"
#include "core/ShortCutRepository.h"
#include "element/DelphiEditorBase.h"
#include "element/DelphiEditorDefault.h"
#include "element/EditorKeymapRegistration.h"
#include "support/ItemRows.h"

namespace quarn::shortcut::element {
namespace {

using test::EditorOptions;
using test::EditorOptionsIde;
using test::RegistryCounts;
using Opts = test::EditorOptions;

// The names of the keymap elements that call themselves usable in an IDE with these options.
std::vector<std::string> UsableKeymaps(const EditorOptions& options, RegistryCounts& counts) {
  const auto ide = EditorOptionsIde(options);
  core::TShortCutRepository registry{nullptr};
  RegisterEditorKeymapElements(registry);
  std::vector<std::string> usable;
  // All registered keymaps are created on the same IDE, so the counters add up the registry work
  // of the whole round.
  for (const auto& kind : registry.Classes()) {
    auto element = kind.Create(ide);
    if (element->IsUseable()) usable.push_back(element->GetName());
  }
  // Copied out because the IDE is local to this function, while the caller checks the counters
  // afterwards.
  counts = ide->registry.Counts();
  return usable;
}

// The setting is matched as a whole and without regard to case: borland.default selects Default,
// but a trailing blank or the bare suffix Default selects nothing.
TEST(DelphiEditorBase, OnlyTheActiveKeymapIsUsable) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    EditorOptions options;
    Names usable;
  };
  const Case cases[] = {
      {"Brief", Opts().Speed("Borland.Brief"), {"Delphi Editor : Brief"}},
      {"Classic", Opts().Speed("Borland.Classic"), {"Delphi Editor : Classic"}},
      {"Default", Opts().Speed("Borland.Default"), {"Delphi Editor : Default"}},
      {"Epsilon", Opts().Speed("Borland.Epsilon"), {"Delphi Editor : Epsilon"}},
      {"Visual Basic", Opts().Speed("Borland.VisualBasic"), {"Delphi Editor : Visual Basic"}},
      {"Visual Studio", Opts().Speed("Borland.VisualStudio"), {"Delphi Editor : Visual Studio"}},
      {"lower case", Opts().Speed("borland.default"), {"Delphi Editor : Default"}},
      {"upper case", Opts().Speed("BORLAND.VISUALSTUDIO"), {"Delphi Editor : Visual Studio"}},
      {"empty", Opts().Speed(""), {}},
      {"missing", Opts().Speed(std::nullopt), {}},
      {"trailing blank", Opts().Speed("Borland.Default "), {}},
      {"suffix only", Opts().Speed("Default"), {}},
      {"other keymap", Opts().Speed("Borland.Emacs"), {}},
      {"no base key", Opts().Speed("Borland.Default").NoBaseKey(), {}},
      {"no editor options key", Opts().Speed("Borland.Default").NoOptionsKey(), {}},
  };
  for (const auto& c : cases) {
    RegistryCounts counts;
    // Comparing the full list also catches a second keymap that claims to be usable.
    EXPECT_EQ(UsableKeymaps(c.options, counts), c.usable) << c.what;
    EXPECT_EQ(counts.OpenNow(), 0) << c.what;
    // Catches a value being read when the key could not be opened, as in the two cases without a
    // key.
    EXPECT_EQ(counts.readsWithoutKey, 0) << c.what;
  }
}

// An unusable keymap says why, in words the user can act on.
TEST(DelphiEditorBase, UnusableKeymapSaysWhy) {
  // Only the Default element is asked. A known keymap and an unknown one get the same wording with
  // the stored name, and an empty setting reads the same as a missing one.
  struct Case {
    const char* what;
    EditorOptions options;
    std::string reason;
  };
  const Case cases[] = {
      {"another keymap", Opts().Speed("Borland.Brief"), "the active editor keymap is Borland.Brief"},
      {"unknown keymap", Opts().Speed("Borland.Emacs"), "the active editor keymap is Borland.Emacs"},
      {"empty", Opts().Speed(""), "no editor keymap is set"},
      {"missing", Opts().Speed(std::nullopt), "no editor keymap is set"},
      {"no base key", Opts().Speed("Borland.Default").NoBaseKey(), "the IDE names no base registry key"},
      {"no editor options key", Opts().Speed("Borland.Default").NoOptionsKey(),
       "the IDE's editor options key HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\20.0\\Editor\\Options does not "
       "exist"},
  };
  for (const auto& c : cases) {
    TDelphiEditorDefaultElement element(EditorOptionsIde(c.options));
    EXPECT_FALSE(element.IsUseable()) << c.what;
    EXPECT_EQ(element.UnusableReason(), c.reason) << c.what;
  }
}

// The Default keymap's item count tells whether its 28 Ctrl+Alt rows were kept.
TEST(DelphiEditorBase, UseCtrlAltKeysOption) {
  // Accepted are the word true in any case and nonzero numbers, including the hexadecimal $10.
  // Zero, other words and values with a trailing blank count as off.
  struct Case {
    std::optional<std::string> value;
    bool inUse;
  };
  const Case cases[] = {
      {"True", true},        {"true", true},   {"TRUE", true},   {"1", true},      {"-1", true},
      {"$10", true},         {"False", false}, {"false", false}, {"0", false},     {"", false},
      {std::nullopt, false}, {"yes", false},   {"1 ", false},    {"True ", false}, {"0x0", false},
  };
  for (const auto& c : cases) {
    // The quotes make trailing blanks visible in a failure message.
    const std::string what = c.value ? '"' + *c.value + '"' : "missing";
    const auto ide = EditorOptionsIde(Opts().Speed("Borland.Default").CtrlAlt(c.value));
    TDelphiEditorDefaultElement element{ide};
    ASSERT_TRUE(element.IsUseable()) << what;
    EXPECT_FALSE(element.CtrlAltKeysInUse()) << what;  // nothing read before population
    element.RetrieveShortCuts();
    EXPECT_EQ(element.CtrlAltKeysInUse(), c.inUse) << what;
    // 257 rows remain without the 28 Ctrl+Alt rows, and 257 + 28 = 285 with them.
    EXPECT_EQ(element.Count(), c.inUse ? 285 : 257) << what;
    EXPECT_EQ(ide->registry.Counts().OpenNow(), 0) << what;
  }
}

// The option is stored as True but cannot be reached, so the filter applies. Retrieval itself
// works even though the element is not usable here.
TEST(DelphiEditorBase, CtrlAltOptionCountsAsOffWithoutTheOptionsKey) {
  for (const EditorOptions& options : {Opts().CtrlAlt("True").NoBaseKey(), Opts().CtrlAlt("True").NoOptionsKey()}) {
    TDelphiEditorDefaultElement element{EditorOptionsIde(options)};
    element.RetrieveShortCuts();
    EXPECT_FALSE(element.CtrlAltKeysInUse());
    EXPECT_EQ(element.Count(), 257);
  }
}

TEST(DelphiEditorBase, KeyIsClosedWhenReadingRaises) {
  {
    // The first read fails inside IsUseable, so exactly one open has to be matched by one close.
    const auto ide = EditorOptionsIde(Opts().FailReading("Editor SpeedSetting"));
    TDelphiEditorDefaultElement element{ide};
    EXPECT_THROW(element.IsUseable(), platform::registry::ERegistryException);
    EXPECT_EQ(ide->registry.Counts().opens, 1);
    EXPECT_EQ(ide->registry.Counts().closes, 1);
  }
  {
    const auto ide = EditorOptionsIde(Opts().Speed("Borland.Default").FailReading("Use CtrlAlt Keys"));
    TDelphiEditorDefaultElement element{ide};
    ASSERT_TRUE(element.IsUseable());
    EXPECT_THROW(element.RetrieveShortCuts(), platform::registry::ERegistryException);
    // One open comes from IsUseable, which succeeds, and the second from RetrieveShortCuts, which
    // fails.
    EXPECT_EQ(ide->registry.Counts().opens, 2);
    EXPECT_EQ(ide->registry.Counts().closes, 2);
    EXPECT_FALSE(element.CtrlAltKeysInUse());
    EXPECT_EQ(element.Count(), 0);  // the failure comes before any row
  }
}

// A keymap of the test's own rows, with the base's adding step open to the test.
class TestKeymap : public TDelphiEditorBaseElement {
public:
  using TDelphiEditorBaseElement::AddShortCut;
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;
  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Test"; }
  // Has to equal the Speed value given to the fake IDE, or IsUseable returns false.
  std::string GetSpeedSetting() const override { return "Test.Keymap"; }
  // To be filled before RetrieveShortCuts, which reads the table through PopulateEditorShortCuts.
  std::vector<keymaps::TKeymapRow> rows;

protected:
  void PopulateEditorShortCuts() override { AddTableRows(rows); }
};

// A row is dropped when its primary key holds both Ctrl and Alt, with or without Shift. A Ctrl+Alt
// secondary does not matter, so Ctrl+K followed by Ctrl+Alt+X stays.
TEST(DelphiEditorBase, CtrlAltFilterLooksAtThePrimaryOnly) {
  struct Case {
    const char* primary;
    const char* secondary;
    bool keptWhenOff;
  };
  const Case cases[] = {
      {"Ctrl+Alt+X", "", false},
      {"Ctrl+Shift+Alt+X", "", false},
      {"Ctrl+Alt+F12", "", false},
      {"Shift+Alt+X", "", true},
      {"Alt+X", "", true},
      {"Ctrl+X", "", true},
      {"Ctrl+Shift+X", "", true},
      {"X", "", true},
      {"Ctrl+K", "Ctrl+Alt+X", true},
      {"Ctrl+K", "Ctrl+Shift+Alt+X", true},
  };
  // Each row's details name its keys, so the kept items show which rows survived.
  std::vector<std::string> labels;
  for (const auto& c : cases) labels.push_back(std::string(c.primary) + " / " + c.secondary);
  for (const std::string option : {"False", "True"}) {
    TestKeymap keymap{EditorOptionsIde(Opts().Speed("Test.Keymap").CtrlAlt(option))};
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      keymap.rows.push_back({cases[i].primary, cases[i].secondary, labels[i], ""});
      // With the option off seven of the ten rows remain; with it on all ten do, which shows that
      // the option alone removes the other three.
      if (cases[i].keptWhenOff || option == "True") expected.push_back(labels[i]);
    }
    ASSERT_TRUE(keymap.IsUseable());
    keymap.RetrieveShortCuts();
    EXPECT_EQ(test::DetailsOf(keymap), expected) << "Use CtrlAlt Keys " << option;
  }
}

// In these key numbers 0x8000 is Alt, 0x4000 Ctrl and 0x2000 Shift, with the key code in the low
// byte. 0xC041 is thus Ctrl+Alt+A, and 0xA041 is Shift+Alt+A.
TEST(DelphiEditorBase, AddShortCutDropsOnlyCtrlAltPrimariesWhenTheOptionIsOff) {
  TestKeymap keymap{EditorOptionsIde(Opts())};
  // The option is read during population, which this test never starts, so the filter is in its
  // off state for the direct calls below.
  ASSERT_FALSE(keymap.CtrlAltKeysInUse());
  keymap.AddShortCut(core::NewShortCut("Ctrl+Alt", 0xC041, 0, ""));
  keymap.AddShortCut(core::NewShortCut("Ctrl+Shift+Alt", 0xE041, 0, ""));
  // A primary of 0 holds no modifiers, so the filter lets the item through on its second key.
  keymap.AddShortCut(core::NewShortCut("only a Ctrl+Alt second key", 0, 0xC041, ""));
  keymap.AddShortCut(core::NewShortCut("Shift+Alt", 0xA041, 0, ""));
  // Dropped for a different reason than the Ctrl+Alt items: neither key is set.
  keymap.AddShortCut(core::NewShortCut("no key at all", 0, 0, ""));
  ASSERT_EQ(keymap.Count(), 2);
  EXPECT_EQ(keymap.GetShortCut(0)->Details(), "only a Ctrl+Alt second key");
  EXPECT_EQ(keymap.GetShortCut(1)->Details(), "Shift+Alt");
}

TEST(DelphiEditorBase, RowWithAnUnknownKeyIsAProgramError) {
  TestKeymap keymap{EditorOptionsIde(Opts().CtrlAlt("True"))};
  // Ctrl+Q+L names two keys after the modifier and cannot be converted. The error stops the table
  // there: the row before it stays, and the row after it is never added.
  keymap.rows = {{"Ctrl+A", "", "fine", ""}, {"Ctrl+K", "Ctrl+Q+L", "bad second key", ""}, {"Ctrl+B", "", "never", ""}};
  EXPECT_THROW(keymap.RetrieveShortCuts(), std::logic_error);
  ASSERT_EQ(keymap.Count(), 1);
  EXPECT_EQ(keymap.GetShortCut(0)->Details(), "fine");
}

}  // namespace
}  // namespace quarn::shortcut::element
