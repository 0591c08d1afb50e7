// The sample environment tells one story: `vindra lookup K` names exactly the known shortcuts `vindra list` shows
// on K, and the keys the IDE's keyboard services bind are the keys the known shortcuts hold, so that lookup, the
// matrix export and list agree.
#include "CliTestSupport.h"

#include <map>
#include <set>

#include "platform/keys/ShortCutText.h"

namespace quarn::app::testing {
namespace {

constexpr const char* kKeymap = "Delphi Editor : Default";

// "element: details [secondary]" of an item of `list --json` or of `lookup --json`.
std::string Owner(const std::string& element, const nlohmann::json& item) {
  return element + ": " + item["details"].get<std::string>() + " [" + item["secondaryText"].get<std::string>() + "]";
}

TEST(CliSampleAgreement, LookupNamesExactlyTheItemsOfEachKeyAndEveryKeymapKeyIsBound) {
  Vindra vindra;
  const CliResult list = vindra({"list", "--json"});
  ASSERT_EQ(list.code, 0) << list;
  std::map<int, std::vector<std::string>> byPrimary;
  std::set<int> keymapKeys;
  const auto listed = list.Json();
  for (const auto& element : listed["elements"]) {
    for (const auto& item : element["items"]) {
      byPrimary[item["primary"]].push_back(Owner(element["name"], item));
      if (element["name"] == kKeymap) keymapKeys.insert(item["primary"].get<int>());
    }
  }
  ASSERT_GT(keymapKeys.size(), 200u);
  byPrimary.erase(0);  // an item with a secondary key alone is no combination to look up

  for (const auto& [key, expected] : byPrimary) {
    const std::string text = platform::keys::ShortCutToText(static_cast<platform::TShortCut>(key));
    SCOPED_TRACE(text);
    const CliResult json = vindra({"lookup", text, "--json"});
    ASSERT_EQ(json.code, 0) << json;
    const auto doc = json.Json();
    std::vector<std::string> named;
    for (const auto& item : doc["items"]) {
      EXPECT_EQ(item["primary"], key);
      named.push_back(Owner(item["element"], item));
    }
    EXPECT_EQ(named, expected);
    if (keymapKeys.contains(key)) {
      EXPECT_FALSE(doc["bindings"].empty());
      const CliResult plain = vindra({"lookup", text});
      EXPECT_THAT(plain.out, ::testing::Not(::testing::HasSubstr("no IDE key binding"))) << plain;
    }
  }

  // The other way round: no module binds a key that no known shortcut holds.
  std::ifstream in(std::string(VINDRA_SOURCE_DIR) + "/samples/host.json");
  const auto host = nlohmann::json::parse(in);
  for (const auto& binding : host["keyboards"][0]["bindings"]) {
    const std::string text = binding["shortcut"];
    EXPECT_TRUE(byPrimary.contains(platform::keys::TextToShortCut(text))) << text << " is bound but held by no item";
  }
}

}  // namespace
}  // namespace quarn::app::testing
