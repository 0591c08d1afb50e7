// What the command line writes on standard output: every byte arrives, or the run fails and says why; and the
// JSON it writes stays valid JSON whatever bytes a file name holds.
#include <cerrno>
#include <streambuf>

#include "CliTestSupport.h"
#include "app/cli/JsonText.h"

namespace quarn::app::testing {
namespace {

// A stream that takes `room` bytes and then fails as a full disk does, at every later write and flush.
class FullAfter : public std::streambuf {
public:
  explicit FullAfter(std::size_t room) : room_(room) {}

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (room_ == 0) {
      full_ = true;
      errno = ENOSPC;
      return traits_type::eof();
    }
    --room_;
    return c;
  }
  int sync() override {
    if (full_) errno = ENOSPC;
    return full_ ? -1 : 0;
  }

private:
  std::size_t room_;
  bool full_ = false;
};

TEST(CliOutput, AWriteThatFailsIsOneLineAndExitOne) {
  const std::vector<std::vector<std::string>> commands{
      {"list"},
      {"list", "--json"},
      {"elements"},
      {"elements", "--json"},
      {"reg", "query", "Software\\Embarcadero\\BDS\\20.0\\Editor\\Options"},
      {"reg", "query", "Software", "--recurse", "--json"},
      {"lookup", "Ctrl+K"},
      {"--help"}};
  Vindra vindra;
  for (const auto& command : commands) {
    for (const std::size_t room : {std::size_t{0}, std::size_t{100}}) {
      SCOPED_TRACE(command.front() + " with room for " + std::to_string(room) + " bytes");
      FullAfter full(room);
      std::ostream out(&full);
      std::ostringstream err;
      auto args = command;
      args.insert(args.begin(), {"--settings", vindra.SettingsFile().string(), "--no-global-hotkeys", "--sample"});
      EXPECT_EQ(RunCli(args, out, err), 1);
      EXPECT_EQ(err.str(), "vindra: cannot write standard output: No space left on device\n");
    }
  }
  // A usage error keeps its own code, and says both.
  FullAfter full(0);
  std::ostream out(&full);
  std::ostringstream err;
  EXPECT_EQ(RunCli({"--no-global-hotkeys", "list", "--primary", "Ctrl+Nothing"}, out, err), 2);
}

TEST(CliOutput, StrayBytesOfANameAreEscapedLosslessly) {
  struct Case {
    std::string bytes;
    std::string literal;
  };
  const Case cases[] = {
      {"plain.csv", "\"plain.csv\""},
      {"caf\xE9.csv", "\"caf\\udce9.csv\""},  // Latin-1, not UTF-8
      {"caf\xC3\xA9.csv", "\"caf\xC3\xA9.csv\""},  // UTF-8 stays as it is
      {"\xC3", "\"\\udcc3\""},  // a sequence cut short
      {"\xC0\xAF", "\"\\udcc0\\udcaf\""},  // an overlong '/'
      {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},  // an encoded surrogate
      {"\xFF\"\\\n\x01", "\"\\udcff\\\"\\\\\\n\\u0001\""},  // with the characters JSON escapes
      {"\xF0\x9F\x98\x80\xF0\x9F", "\"\xF0\x9F\x98\x80\\udcf0\\udc9f\""},  // a whole and a broken emoji
  };
  for (const Case& c : cases) EXPECT_EQ(JsonStringLiteral(c.bytes), c.literal) << c.bytes;

  // Valid documents come out exactly as the library writes them; others only differ in the escapes.
  const nlohmann::json valid{{"a", {1, "x", nlohmann::json::object(), nlohmann::json::array()}}, {"b", true}};
  EXPECT_EQ(JsonText(valid), valid.dump());
  EXPECT_EQ(JsonText(valid, 2), valid.dump(2));
  nlohmann::json stray = valid;
  stray["a"][1] = "\xFFx";
  stray["\xFE"] = nullptr;
  EXPECT_EQ(JsonText(stray, 2),
            "{\n  \"a\": [\n    1,\n    \"\\udcffx\",\n    {},\n    []\n  ],\n  \"b\": true,\n"
            "  \"\\udcfe\": null\n}");
}

}  // namespace
}  // namespace quarn::app::testing
