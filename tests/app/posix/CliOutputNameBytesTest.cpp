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

}  // namespace
}  // namespace quarn::app::testing
