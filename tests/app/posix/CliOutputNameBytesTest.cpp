// A Linux file name is bytes, not necessarily UTF-8: such a name is written to and reported losslessly.
#include "app/CliTestSupport.h"
#include "app/cli/JsonText.h"

namespace quarn::app::testing {
namespace {

TEST(CliOutput, ExportOfANameThatIsNotUtf8Succeeds) {
  Vindra vindra;
  const fs::path file = vindra.Dir() / "caf\xE9.csv";
  const CliResult r = vindra({"export", "--format", "csv", "-o", file.string(), "--json"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "{\"file\":" + JsonStringLiteral(file.string()) + ",\"format\":\"CSV\",\"rows\":109}\n");
  EXPECT_NE(r.out.find("caf\\udce9.csv"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(file));
}

// The line that names the written file shows a control character of the name as an escape, as error lines do:
// a name could otherwise clear or recolour the terminal.
TEST(CliOutput, TheWrittenLineShowsControlCharactersOfTheNameAsEscapes) {
  Vindra vindra;
  const fs::path file = vindra.Dir() / "map\x1b[2J.htm";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"export", "--format", "html", "-o", file.string()},
        {"keyboard", "-o", file.string()}}) {
    SCOPED_TRACE(command.front());
    const CliResult r = vindra(command);
    ASSERT_EQ(r.code, 0) << r;
    EXPECT_THAT(r.out, ::testing::StartsWith("wrote " + (vindra.Dir() / "map\\x1b[2J.htm").string() + " ("));
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(file));
  }
}

}  // namespace
}  // namespace quarn::app::testing
