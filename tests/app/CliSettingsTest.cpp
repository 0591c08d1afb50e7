// The settings file as the command line treats it: a command only reads it, so whatever the file is (damaged,
// not ours, an input file too) it stays exactly where and as it was, and the run says so in one warning line.
#include "CliTestSupport.h"
#include "platform/registry/SettingsFile.h"

namespace quarn::app::testing {
namespace {

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CliSettings, NoCommandWritesOrMovesTheSettingsFile) {
  const std::string marked = "WINE REGISTRY Version 2\n" + std::string(platform::registry::kSettingsMark) + "\n";
  const std::string wineSystem =
      "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
      "[Software\\\\Wine] 1\n\"Version\"=\"wine-9.0\"\n";
  const struct {
    const char* what;
    std::string bytes;
    const char* warning;  // what the one warning line says
  } files[] = {
      {"damaged, ours", marked + "[A] 1\n\"v\"=dword:zz\n", "damaged settings file ("},
      {"empty", "", "is empty"},
      {"a regedit export", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n", "regedit export"},
      {"Wine's system.reg", wineSystem, "holds keys that are not Vindra's settings"},
  };
  const std::vector<std::vector<std::string>> commands{
      {"elements"}, {"list", "--json"}, {"lookup", "Ctrl+K"}, {"reg", "query", "Software"}};
  for (const auto& file : files) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(file.what) + ", " + command.front());
      Vindra vindra;
      const fs::path settings = vindra.Write("settings.reg", file.bytes);
      const CliResult r = vindra(command);
      EXPECT_EQ(r.code, 0) << r;
      ASSERT_EQ(r.ErrLines().size(), 1u) << r;
      EXPECT_THAT(r.err, ::testing::StartsWith("vindra: warning: "));
      EXPECT_THAT(r.err, ::testing::HasSubstr(file.warning));
      EXPECT_EQ(FileText(settings), file.bytes);
      EXPECT_EQ(Entries(vindra.Dir()), std::vector<std::string>{"settings.reg"});
    }
  }
}

// A registry file given as input is never taken for the settings file, by whatever name it is given.
TEST(CliSettings, AnInputFileIsRefusedAsTheSettingsFile) {
  Vindra vindra;
  const fs::path prefix = vindra.Dir() / "prefix";
  const std::string user = FileText(SourceDir() / "samples" / "user.reg");
  vindra.Write("prefix/user.reg", user);
  fs::create_directories(prefix / "drive_c");
  fs::create_hard_link(prefix / "user.reg", vindra.Dir() / "link.reg");  // another name, on every system
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--prefix", prefix.string(), "--settings", (prefix / "user.reg").string()},
        {"--reg", (prefix / "user.reg").string(), "--settings", (vindra.Dir() / "link.reg").string()}}) {
    SCOPED_TRACE(args[0]);
    const std::string host = (SourceDir() / "samples" / "host.json").string();
    const CliResult r = Vindra::RunRaw(Concat(args, {"--host", host, "--no-global-hotkeys", "elements"}));
    EXPECT_EQ(r.code, 0) << r;
    ASSERT_EQ(r.ErrLines().size(), 1u) << r;
    EXPECT_THAT(r.err, ::testing::HasSubstr("is read as a registry file"));
    EXPECT_EQ(FileText(prefix / "user.reg"), user);
  }
}

}  // namespace
}  // namespace quarn::app::testing
