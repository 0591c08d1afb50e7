/*
 * Checks which clashes ClashAnalysis finds between shortcut sources, which owners it names, and
 * how it answers questions about one combination. Cases are written as text: Keys and Sources turn
 * them into the analysis' input, and OwnerText and ClashTexts turn its results back into strings.
 * Whole lists are compared, so a missing clash, an extra one, a wrong owner or a changed order
 * each fail a case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/ShortCutText.h"
#include "view/ClashAnalysis.h"

namespace quarn::shortcut::view {
namespace {

using platform::keys::ShortCutToText;
using platform::keys::TextToShortCut;

// "Ctrl+K" or "Ctrl+K,B".
std::pair<TShortCut, TShortCut> Keys(const std::string& text) {
  // "Ctrl+K,B" splits into the shortcuts of "Ctrl+K" and "B"; without a comma the second is 0,
  // which stands for no second key. The first comma always splits, so the comma key itself cannot
  // be written in a case.
  const auto comma = text.find(',');
  if (comma == std::string::npos) return {TextToShortCut(text), 0};
  return {TextToShortCut(text.substr(0, comma)), TextToShortCut(text.substr(comma + 1))};
}

// One shortcut of a source, with its keys as Keys reads them. Cases leave out the flag for an
// active item and write false for one that is switched off.
struct Item {
  std::string keys, details;
  bool active = true;
};

// The role is given outright instead of being derived from the name, so that cases can use short
// names such as "G" or "X".
struct Source {
  std::string name;
  SourceRole role;
  std::vector<Item> items;
};

// Keeps the order of sources and items, because the expected owner lists follow it: G before C in
// the input gives "G:reverse, C:run".
std::vector<ClashSource> Sources(const std::vector<Source>& sources) {
  std::vector<ClashSource> result;
  for (const auto& source : sources) {
    ClashSource s{source.name, source.role, {}};
    for (const auto& item : source.items) {
      const auto [primary, secondary] = Keys(item.keys);
      s.items.push_back({core::NewShortCut(item.details, primary, secondary, ""), item.active});
    }
    result.push_back(std::move(s));
  }
  return result;
}

// Looks the owner up in the analysis that produced it; an owner is a position within that analysis
// and means nothing in another one.
std::string OwnerText(const ClashAnalysis& analysis, const ClashOwner& owner) {
  const auto& item = analysis.ItemOf(owner);
  return analysis.SourceOf(owner).name + ":" + item.item->Details() + (item.active ? "" : "(inactive)");
}

// "kind keys = source:details, ..." per clash, in the analysis' order.
std::vector<std::string> ClashTexts(const ClashAnalysis& analysis, const std::vector<const Clash*>& clashes) {
  std::vector<std::string> texts;
  for (const Clash* clash : clashes) {
    // The second key is written only when it is not 0, so a one-key clash reads "same Ctrl+D =
    // ..." and a chord "same Ctrl+K,B = ...".
    std::string text = std::string(ClashKindName(clash->kind)) + " " + ShortCutToText(clash->primary) +
                       (clash->secondary ? "," + ShortCutToText(clash->secondary) : "") + " =";
    for (std::size_t o = 0; o < clash->owners.size(); ++o)
      text += (o ? ", " : " ") + OwnerText(analysis, clash->owners[o]);
    texts.push_back(text);
  }
  return texts;
}

// Passes the full list through the same rendering as the subset that ClashesInvolving gives, so
// both tests compare the same kind of text.
std::vector<std::string> ClashTexts(const ClashAnalysis& analysis) {
  std::vector<const Clash*> all;
  for (const auto& clash : analysis.Clashes()) all.push_back(&clash);
  return ClashTexts(analysis, all);
}

constexpr auto AddOn = SourceRole::AddOn, Os = SourceRole::OsHotKeys, Menu = SourceRole::MainMenu,
               Keymap = SourceRole::EditorKeymap;

// One row of the table: the name appears in a failure message, and an empty clash list means that
// none may be found.
struct ClashCase {
  const char* name;
  std::vector<Source> sources;
  std::vector<std::string> clashes;
};

// The last case fixes the order: kinds come first, then the key, then the modifiers. Ctrl+A
// precedes both B combinations because of its key, and Shift+B precedes Ctrl+B because its
// modifier bit is the lower one.
TEST(ClashAnalysisTest, FindsEachKindWithEveryOwner) {
  // One combination in both menu and keymap is "ide"; it becomes "same" once an active add-on
  // joins or one source holds it twice, as the menu does with Ctrl+R. Inactive items neither make
  // a clash nor change its kind, but are listed in one that exists. A prefix needs two different
  // sources: with Ctrl+Q and Ctrl+Q,F in the keymap and Ctrl+Q,Z in X, only quick and zap are
  // named.
  const std::vector<ClashCase> cases = {
      {"same across add-ons",
       {{"G", AddOn, {{"Ctrl+Alt+R", "reverse"}, {"Ctrl+Alt+T", "alone"}}}, {"C", AddOn, {{"Ctrl+Alt+R", "run"}}}},
       {"same Ctrl+Alt+R = G:reverse, C:run"}},
      {"same within one element",
       {{"G", AddOn, {{"Ctrl+D", "one"}, {"Ctrl+D", "two"}}}},
       {"same Ctrl+D = G:one, G:two"}},
      {"menu and keymap alone are the IDE's own",
       {{"Delphi Menu", Menu, {{"Ctrl+S", "Save"}}}, {"Keymap", Keymap, {{"Ctrl+S", "Save file"}}}},
       {"ide Ctrl+S = Delphi Menu:Save, Keymap:Save file"}},
      {"two menu items on one key are a real clash, beside the keymap too",
       {{"Menu", Menu, {{"Ctrl+E", "Edit"}, {"Ctrl+E", "Explore"}, {"Ctrl+R", "Run"}, {"Ctrl+R", "Replace"}}},
        {"Keymap", Keymap, {{"Ctrl+R", "Replace"}}}},
       {"same Ctrl+E = Menu:Edit, Menu:Explore", "same Ctrl+R = Menu:Run, Menu:Replace, Keymap:Replace"}},
      {"an add-on beside menu and keymap is a real clash with all three owners",
       {{"Menu", Menu, {{"F9", "Run"}}}, {"Keymap", Keymap, {{"F9", "Run"}}}, {"Cn", AddOn, {{"F9", "Cn run"}}}},
       {"same F9 = Menu:Run, Keymap:Run, Cn:Cn run"}},
      {"an inactive item makes no clash",
       {{"A", AddOn, {{"Ctrl+J", "on"}}}, {"B", AddOn, {{"Ctrl+J", "off", false}}}},
       {}},
      {"an inactive owner is named in a clash the active ones make",
       {{"Menu", Menu, {{"Ctrl+J", "Jump"}}},
        {"B", AddOn, {{"Ctrl+J", "off", false}}},
        {"C", AddOn, {{"Ctrl+J", "on"}}}},
       {"same Ctrl+J = Menu:Jump, B:off(inactive), C:on"}},
      {"an inactive add-on does not turn the IDE's own into a real clash",
       {{"Menu", Menu, {{"Ctrl+S", "Save"}}},
        {"Keymap", Keymap, {{"Ctrl+S", "Save"}}},
        {"B", AddOn, {{"Ctrl+S", "x", false}}}},
       {"ide Ctrl+S = Menu:Save, Keymap:Save, B:x(inactive)"}},
      {"an OS hot key shadows a menu item, and is no same clash too",
       {{"OS", Os, {{"Ctrl+F12", "Ctrl+F12"}}}, {"Menu", Menu, {{"Ctrl+F12", "Units"}}}},
       {"os Ctrl+F12 = OS:Ctrl+F12, Menu:Units"}},
      {"an OS hot key shadows the first stroke of a chord",
       {{"OS", Os, {{"Ctrl+K", "Ctrl+K"}}}, {"Keymap", Keymap, {{"Ctrl+K,B", "Block begin"}}}},
       {"os Ctrl+K = OS:Ctrl+K, Keymap:Block begin"}},
      {"an OS hot key against only inactive items shadows nothing",
       {{"OS", Os, {{"Ctrl+F12", "Ctrl+F12"}}}, {"B", AddOn, {{"Ctrl+F12", "off", false}}}},
       {}},
      {"prefix across elements names the one-key item and every blocked chord",
       {{"Keymap", Keymap, {{"Ctrl+K,B", "begin"}, {"Ctrl+K,K", "end"}, {"Ctrl+B", "other"}}},
        {"X", AddOn, {{"Ctrl+K", "kill"}}}},
       {"prefix Ctrl+K = Keymap:begin, Keymap:end, X:kill"}},
      {"no prefix within one keymap's own chords",
       {{"Keymap", Keymap, {{"Ctrl+Q", "quick"}, {"Ctrl+Q,F", "find"}, {"Ctrl+Q,R", "replace"}}}},
       {}},
      {"a keymap's own one-key item is a prefix only for the other element's chord",
       {{"Keymap", Keymap, {{"Ctrl+Q", "quick"}, {"Ctrl+Q,F", "find"}}}, {"X", AddOn, {{"Ctrl+Q,Z", "zap"}}}},
       {"prefix Ctrl+Q = Keymap:quick, X:zap"}},
      {"two chords with the same first key do not clash",
       {{"Keymap", Keymap, {{"Ctrl+K,B", "begin"}}}, {"X", AddOn, {{"Ctrl+K,X", "x"}}}},
       {}},
      {"equal chords are a same clash",
       {{"Keymap", Keymap, {{"Ctrl+K,B", "begin"}}}, {"X", AddOn, {{"Ctrl+K,B", "x"}}}},
       {"same Ctrl+K,B = Keymap:begin, X:x"}},
      {"kinds in order os, prefix, same, ide; within one, key order then modifier order",
       {{"OS", Os, {{"Alt+F1", "Alt+F1"}}},
        {"Menu", Menu, {{"Ctrl+B", "b"}, {"Shift+B", "sb"}, {"Ctrl+A", "a"}, {"Alt+F1", "help"}, {"F2", "f2"}}},
        {"Keymap", Keymap, {{"F2", "f2"}, {"Ctrl+W,A", "wa"}}},
        {"X", AddOn, {{"Ctrl+B", "xb"}, {"Shift+B", "xsb"}, {"Ctrl+A", "xa"}, {"Ctrl+W", "w"}}}},
       {"os Alt+F1 = OS:Alt+F1, Menu:help", "prefix Ctrl+W = Keymap:wa, X:w", "same Ctrl+A = Menu:a, X:xa",
        "same Shift+B = Menu:sb, X:xsb", "same Ctrl+B = Menu:b, X:xb", "ide F2 = Menu:f2, Keymap:f2"}},
  };
  for (const auto& c : cases) {
    const ClashAnalysis analysis(Sources(c.sources));
    EXPECT_EQ(ClashTexts(analysis), c.clashes) << c.name;
  }
}

// Asks about single combinations, where the holders and the clashes can differ: Ctrl+K,C has one
// holder, yet the prefix clash on its first key concerns it.
TEST(ClashAnalysisTest, AnswersWhoHoldsACombinationAndItsClashes) {
  // Built to hold three clashes: os on Ctrl+Shift+K, prefix on Ctrl+K and same on Ctrl+K,B. F3 has
  // one inactive holder and therefore no clash.
  const ClashAnalysis analysis(Sources({
      {"OS", Os, {{"Ctrl+Shift+K", "os"}}},
      {"Keymap", Keymap, {{"Ctrl+K,B", "begin"}, {"Ctrl+K,C", "copy"}, {"Ctrl+Shift+K,A", "a"}}},
      {"X", AddOn, {{"Ctrl+K", "kill"}, {"Ctrl+K,B", "x begin"}, {"F3", "find", false}}},
  }));
  struct Query {
    std::string keys;
    std::vector<std::string> holders, clashes;
  };
  // Ctrl+K,Z gets no clash although Ctrl+K has one, because no item holds that chord. The expected
  // texts say Shift+Ctrl+K where the query says Ctrl+Shift+K, since ShortCutToText puts the
  // modifiers in its own order.
  const std::vector<Query> queries = {
      {"Ctrl+K,B",
       {"Keymap:begin", "X:x begin"},
       {"prefix Ctrl+K = Keymap:begin, Keymap:copy, X:kill", "same Ctrl+K,B = Keymap:begin, X:x begin"}},
      {"Ctrl+K,C", {"Keymap:copy"}, {"prefix Ctrl+K = Keymap:begin, Keymap:copy, X:kill"}},
      {"Ctrl+K", {"X:kill"}, {"prefix Ctrl+K = Keymap:begin, Keymap:copy, X:kill"}},
      {"Ctrl+Shift+K", {"OS:os"}, {"os Shift+Ctrl+K = OS:os, Keymap:a"}},
      {"Ctrl+Shift+K,A", {"Keymap:a"}, {"os Shift+Ctrl+K = OS:os, Keymap:a"}},
      {"Ctrl+K,Z", {}, {}},
      {"F3", {"X:find(inactive)"}, {}},
  };
  for (const auto& q : queries) {
    const auto [primary, secondary] = Keys(q.keys);
    std::vector<std::string> holders;
    // Holders are matched on both keys, so Ctrl+K alone gives only X:kill and not the chords that
    // begin with it; inactive holders are included.
    for (const auto& owner : analysis.ItemsHolding(primary, secondary)) holders.push_back(OwnerText(analysis, owner));
    EXPECT_EQ(holders, q.holders) << q.keys;
    EXPECT_EQ(ClashTexts(analysis, analysis.ClashesInvolving(primary, secondary)), q.clashes) << q.keys;
  }
  // Both combinations start a chord here. Ctrl+B does not count, because B occurs only as a second
  // key and without Ctrl.
  EXPECT_TRUE(analysis.HoldsFirstKey(Keys("Ctrl+K").first));
  EXPECT_TRUE(analysis.HoldsFirstKey(Keys("Ctrl+Shift+K").first));
  EXPECT_FALSE(analysis.HoldsFirstKey(Keys("Ctrl+B").first));
}

TEST(ClashAnalysisTest, ElementNamesGiveTheRoles) {
  EXPECT_EQ(SourceRoleOfName("OS Registered Hot Keys"), SourceRole::OsHotKeys);
  EXPECT_EQ(SourceRoleOfName("Delphi Menu"), SourceRole::MainMenu);
  EXPECT_EQ(SourceRoleOfName("Delphi Editor : Visual Studio"), SourceRole::EditorKeymap);
  // A name that fits none of the other roles falls back to AddOn.
  EXPECT_EQ(SourceRoleOfName("Gexperts 1.3"), SourceRole::AddOn);
  // Each kind must survive the way to its name and back, so a new kind needs an entry in both
  // directions.
  for (ClashKind kind : kClashKinds) EXPECT_EQ(ClashKindFromName(ClashKindName(kind)), kind);
  // Names are matched by case: the kind is written "os", so "OS" names nothing.
  EXPECT_EQ(ClashKindFromName("OS"), std::nullopt);
}

}  // namespace
}  // namespace quarn::shortcut::view
