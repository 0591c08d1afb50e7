// The module tree of looked-up bindings: which rows each binding gets, and that every node knows its place.
#include "view/ModuleDetailsTree.h"

#include <gtest/gtest.h>

namespace quarn::shortcut::view {
namespace {

// Version information with given fields; `errored` stands for a file whose resource could not be read (the
// real reader then counts one field, the error text).
class Fields : public repository::IFileVersionInformation {
public:
  Fields(std::vector<std::pair<std::string, std::string>> fields, bool errored)
      : fields_(std::move(fields)), errored_(errored) {}
  platform::tagVS_FIXEDFILEINFO GetFileVersion() override { return {}; }
  std::uint32_t GetCount() override { return static_cast<std::uint32_t>(fields_.size()); }
  // The cast turns a negative index into a huge one, so at() throws for it just as it does for an
  // index past the end.
  std::string GetFieldName(int i) override { return fields_.at(static_cast<std::size_t>(i)).first; }
  std::string GetFieldValue(int i) override { return fields_.at(static_cast<std::size_t>(i)).second; }
  std::string GetFieldString(repository::TVersionInformation which) override {
    // Looks the field up by its label in TVersionInformationDetails; the first match wins, and a
    // missing field gives an empty string.
    for (const auto& [name, value] : fields_)
      if (name == repository::TVersionInformationDetails[static_cast<std::size_t>(which)]) return value;
    return {};
  }
  bool HasErrored() override { return errored_; }

private:
  std::vector<std::pair<std::string, std::string>> fields_;
  bool errored_;
};

repository::TModuleDetail Detail(std::string module, repository::IFileVersionInformationPtr info) {
  repository::TModuleDetail detail;
  detail.Module = std::move(module);
  // Reads detail.Module because the module parameter has already been moved from.
  detail.Path = "C:\\bin\\" + detail.Module;
  detail.FileVersionInformation = std::move(info);
  detail.KeyBindingRec.KeyProc = {0x2001A2B0, 0x0A81C04F};
  // A negative Next shows that the row prints both forms, the 32-bit pattern $FFFFFFFF and the
  // signed -1.
  detail.KeyBindingRec.Next = -1;
  return detail;
}

// "Attribute=Value" of each child, the child's own children in brackets.
std::string Shape(const std::vector<ModuleDetailsNode>& nodes) {
  // Recurses depth first, so a single string comparison checks names, values, order and nesting; a
  // node without a value still prints its "=", as in "Advance= [".
  std::string out;
  for (const auto& node : nodes) {
    if (!out.empty()) out += ", ";
    out += node.attribute + "=" + node.value;
    if (!node.children.empty()) out += " [" + Shape(node.children) + "]";
  }
  return out;
}

TEST(ModuleDetailsTreeTest, RowsOfEachBinding) {
  const std::string advance =
      "Advance= [KeyProc=$2001A2B0 (Code: $2001A2B0, Data: $0A81C04F), Context=$00000000, Next=$FFFFFFFF (-1), "
      "Reserved=$00000000 (0)]";
  struct Case {
    const char* name;
    repository::IFileVersionInformationPtr info;
    std::string children;
  };
  // The File Information row needs at least one field and a successful read. The failed read
  // reports one field, its error text, so the count alone cannot decide; a null pointer must be
  // accepted as well.
  const Case cases[] = {
      {"fields",
       std::make_shared<Fields>(
           std::vector<std::pair<std::string, std::string>>{{"File Description", "Core"}, {"File Version", "26.0"}},
           false),
       "Module=a.bpl, Path=C:\\bin\\a.bpl, " + advance +
           ", File Information= [File Description=Core, File Version=26.0]"},
      {"no fields", std::make_shared<Fields>(std::vector<std::pair<std::string, std::string>>{}, false),
       "Module=a.bpl, Path=C:\\bin\\a.bpl, " + advance},
      {"failed read",
       std::make_shared<Fields>(std::vector<std::pair<std::string, std::string>>{{"ERROR:", "no resource"}}, true),
       "Module=a.bpl, Path=C:\\bin\\a.bpl, " + advance},
      {"no information", nullptr, "Module=a.bpl, Path=C:\\bin\\a.bpl, " + advance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ModuleDetailsTree tree({Detail("a.bpl", c.info)});
    ASSERT_EQ(tree.Bindings().size(), 1u);
    EXPECT_EQ(Shape(tree.Bindings()[0].children), c.children);
    // Looking a child up by its row kind must agree with the printed shape, including a null
    // result when the row is left out.
    EXPECT_EQ(ChildOf(tree.Bindings()[0], ModuleDetailsRow::FileInformation) != nullptr,
              c.children.find("File Information") != std::string::npos);
  }
}

TEST(ModuleDetailsTreeTest, NodesKnowTheirParentAndPlaceAlsoAfterAMove) {
  auto info =
      std::make_shared<Fields>(std::vector<std::pair<std::string, std::string>>{{"Product Name", "IDE"}}, false);
  // Only the second binding has version fields, so it alone gets a fourth child, File Information
  // at index 3.
  ModuleDetailsTree built({Detail("first.bpl", nullptr), Detail("second.bpl", info)});
  ModuleDetailsTree tree;
  // Nodes hold plain pointers to their parents, so after the move these must lead to nodes of the
  // tree that now owns them; the parent checks below compare addresses for that reason.
  tree = std::move(built);
  ASSERT_EQ(tree.Bindings().size(), 2u);
  EXPECT_EQ(tree.Bindings()[1].attribute, "IDE") << "the display text names the product";

  // A path gives one index for each level: second binding, its File Information row, the first
  // field there.
  const ModuleDetailsNode* field = tree.Find({1, 3, 0});
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->row, ModuleDetailsRow::Field);
  EXPECT_EQ(field->index, 0);
  ASSERT_EQ(field->parent, tree.Find({1, 3}));
  EXPECT_EQ(field->parent->index, 3);
  EXPECT_EQ(field->parent->parent, &tree.Bindings()[1]);
  EXPECT_EQ(tree.Bindings()[1].parent, nullptr);
  // Advance is child 2, and its children run KeyProc, Context, Next, Reserved, which makes
  // Reserved number 3.
  EXPECT_EQ(tree.Find({0, 2, 3})->row, ModuleDetailsRow::Reserved);

  // In turn: an empty path, a binding past the end, a negative index, the File Information row the
  // first binding lacks, a child of the leaf Module, and a fifth child of Advance, which has four.
  for (const std::vector<int>& outside : {std::vector<int>{}, {2}, {-1}, {0, 3}, {0, 0, 0}, {1, 2, 4}})
    EXPECT_EQ(tree.Find(outside), nullptr);
}

}  // namespace
}  // namespace quarn::shortcut::view
