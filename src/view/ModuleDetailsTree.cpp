/*
 * Turns the details of key bindings into a tree of captioned rows that renderers can walk. The
 * constructor builds each binding's subtree by value and only then links parents and sibling
 * indexes, because moving a node while its vector grows would leave its children pointing at the
 * old place. Find walks down by row index, ChildOf by the kind of row.
 */
#include "view/ModuleDetailsTree.h"

#include "view/KeyBindingText.h"

namespace quarn::shortcut::view {

namespace {

ModuleDetailsNode Leaf(ModuleDetailsRow row, std::string attribute, std::string value) {
  ModuleDetailsNode node;
  node.row = row;
  node.attribute = std::move(attribute);
  node.value = std::move(value);
  return node;
}

ModuleDetailsNode BindingNode(const repository::TModuleDetail& detail) {
  ModuleDetailsNode binding = Leaf(ModuleDetailsRow::Binding, detail.GetDisplayText(), {});
  binding.children.push_back(Leaf(ModuleDetailsRow::Module, "Module", detail.Module));
  binding.children.push_back(Leaf(ModuleDetailsRow::Path, "Path", detail.Path));

  ModuleDetailsNode advance = Leaf(ModuleDetailsRow::Advance, "Advance", {});
  constexpr ModuleDetailsRow kAdvanceRows[] = {ModuleDetailsRow::KeyProc, ModuleDetailsRow::Context,
                                               ModuleDetailsRow::Next, ModuleDetailsRow::Reserved};
  const auto rows = KeyBindingRows(detail.KeyBindingRec);
  // Kinds and rows are paired by position: KeyBindingRows must keep the order of kAdvanceRows and
  // give no more than its four rows.
  for (std::size_t i = 0; i < rows.size(); ++i)
    advance.children.push_back(Leaf(kAdvanceRows[i], rows[i].attribute, rows[i].value));
  binding.children.push_back(std::move(advance));

  // A failed read or a resource without text fields gives no File Information row at all.
  const auto& info = detail.FileVersionInformation;
  if (info && !info->HasErrored() && info->GetCount() > 0) {
    ModuleDetailsNode fields = Leaf(ModuleDetailsRow::FileInformation, "File Information", {});
    for (int i = 0; i < static_cast<int>(info->GetCount()); ++i)
      fields.children.push_back(Leaf(ModuleDetailsRow::Field, info->GetFieldName(i), info->GetFieldValue(i)));
    binding.children.push_back(std::move(fields));
  }
  return binding;
}

// Once the tree is whole, no vector grows any more: the addresses taken here stay valid.
void Link(std::vector<ModuleDetailsNode>& nodes, const ModuleDetailsNode* parent) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].parent = parent;
    nodes[i].index = static_cast<int>(i);
    Link(nodes[i].children, &nodes[i]);
  }
}

}  // namespace

ModuleDetailsTree::ModuleDetailsTree(const std::vector<repository::TModuleDetail>& details) {
  bindings_.reserve(details.size());
  for (const repository::TModuleDetail& detail : details) bindings_.push_back(BindingNode(detail));
  // Must stay the last step; adding a node afterwards could move its siblings and break the links.
  Link(bindings_, nullptr);
}

const ModuleDetailsNode* ModuleDetailsTree::Find(const std::vector<int>& path) const {
  // An empty path gives nullptr, as the root is not a node. The path {0, 2, 1} leads to the first
  // binding, its Advance row and there to Context.
  const std::vector<ModuleDetailsNode>* level = &bindings_;
  const ModuleDetailsNode* node = nullptr;
  for (const int row : path) {
    if (row < 0 || static_cast<std::size_t>(row) >= level->size()) return nullptr;
    node = &(*level)[static_cast<std::size_t>(row)];
    level = &node->children;
  }
  return node;
}

// Looks at direct children only and returns the first match, so of several Field rows it finds
// just the first.
const ModuleDetailsNode* ChildOf(const ModuleDetailsNode& node, ModuleDetailsRow row) {
  for (const ModuleDetailsNode& child : node.children)
    if (child.row == row) return &child;
  return nullptr;
}

}  // namespace quarn::shortcut::view
