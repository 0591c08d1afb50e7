// The embedded sample environment: its host profile must load and agree with the module files and the
// registry file shipped beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/ide/HostProfile.h"
#include "platform/text/Text.h"

namespace quarn::platform::ide {
namespace {

const std::string kSamples = std::string(VINDRA_SOURCE_DIR) + "/samples/";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SampleHostTest : public testing::Test {
protected:
  static void SetUpTestSuite() { profile = new HostProfile(LoadHostProfile(kSamples + "host.json")); }
  static void TearDownTestSuite() { delete profile; }

  static const ModuleEntry* ModuleOf(std::uint32_t code) {
    for (const ModuleEntry& m : profile->modules)
      if (code >= m.base && code - m.base < m.size) return &m;
    return nullptr;
  }

  static HostProfile* profile;
};
HostProfile* SampleHostTest::profile = nullptr;

TEST_F(SampleHostTest, MainMenuHasTheIdeTopLevelMenusAndAToolsMenuWithSeparators) {
  const TMenuItem& root = *profile->host->NTA->MainMenu->Items;
  std::vector<std::string> captions;
  for (const auto& item : root.Items) captions.push_back(StripHotkey(item->Caption));
  EXPECT_EQ(captions, (std::vector<std::string>{"File", "Edit", "Search", "View", "Refactor", "Project", "Run",
                                                "Component", "Tools", "Window", "Help"}));
  const TMenuItem& tools = *root.Items[8];
  EXPECT_EQ(tools.Name, "ToolsMenu");
  EXPECT_TRUE(std::any_of(tools.Items.begin(), tools.Items.end(), [](const auto& i) { return i->IsLine(); }));

  // A real menu never gives one shortcut to two items.
  std::map<TShortCut, std::string> seen;
  std::function<void(const TMenuItem&)> walk = [&](const TMenuItem& item) {
    if (item.ShortCut != 0) {
      auto [it, fresh] = seen.emplace(item.ShortCut, item.Caption);
      EXPECT_TRUE(fresh) << item.Caption << " and " << it->second;
    }
    for (const auto& child : item.Items) walk(*child);
  };
  walk(root);
  EXPECT_GT(seen.size(), 40u);
  EXPECT_EQ(seen.at(0x4053), "&Save");
  EXPECT_EQ(seen.at(0x0078), "&Run");
}

TEST_F(SampleHostTest, BindingsResolveToModulesAsTheSearchViewShowsThem) {
  KeyboardServices& keyboard = *profile->host->Keyboard;
  std::vector<std::string> ctrlK;
  TKeyBindingRec rec;
  ASSERT_TRUE(keyboard.LookupKeyBinding({0x404B}, rec, ""));
  do {
    const ModuleEntry* module = ModuleOf(rec.KeyProc.Code);
    ctrlK.push_back(module ? module->name : "<ide?>");
  } while (keyboard.GetNextBindingRec(rec));
  EXPECT_EQ(ctrlK, (std::vector<std::string>{"delphicoreide260.bpl", "coreide260.bpl"}));

  int outside = 0;
  const auto bindings = keyboard.Bindings("Default");
  EXPECT_GT(bindings.size(), 100u);
  for (const TKeyBindingRec& b : bindings) outside += ModuleOf(b.KeyProc.Code) == nullptr;
  EXPECT_EQ(outside, 1);
}

TEST_F(SampleHostTest, ModulesPackagesAndVersionFilesAgree) {
  std::set<std::string> described;
  for (const auto& entry : std::filesystem::directory_iterator(kSamples + "modules")) {
    const auto files = nlohmann::json::parse(ReadAll(entry.path().string()));
    for (const auto& m : files.at("files")) {
      std::string path =
          m.contains("path") ? m.at("path").get<std::string>() : "C:\\" + m.at("output").get<std::string>();
      std::replace(path.begin(), path.end(), '/', '\\');
      described.insert(text::AsciiLower(path));
      EXPECT_EQ(m.at("language"), 0x409);
      EXPECT_EQ(m.at("codePage"), 1252);
      for (const char* field : {"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
                                "OriginalFilename", "ProductName", "ProductVersion"})
        EXPECT_TRUE(m.at("strings").contains(field)) << path << " " << field;
    }
  }
  std::set<std::string> names;
  for (const ModuleEntry& module : profile->modules) {
    EXPECT_TRUE(described.count(text::AsciiLower(module.path))) << module.path;
    EXPECT_TRUE(module.path.ends_with("\\" + module.name)) << module.path;
    names.insert(text::AsciiLower(module.name));
  }
  const PackageServices& packages = *profile->host->Packages;
  for (int i = 0; i < packages.GetPackageCount(); ++i) {
    const TPackageInfo& package = packages.GetPackage(i);
    EXPECT_EQ(names.count(text::AsciiLower(package.Name)) == 1, package.Loaded) << package.Name;
  }
}

TEST_F(SampleHostTest, RegistryFileHoldsTheBaseKeyTheProfileNames) {
  const std::string reg = ReadAll(kSamples + "user.reg");
  EXPECT_TRUE(reg.starts_with("WINE REGISTRY Version 2\n"));
  std::string key = profile->host->Services->BaseRegistryKey;
  std::string escaped;
  for (char c : key) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(reg.find("[" + escaped + "] "), std::string::npos);
  EXPECT_NE(reg.find("[" + escaped + "\\\\Editor\\\\Options] "), std::string::npos);
}

}  // namespace
}  // namespace quarn::platform::ide
