#pragma once
// The Search Registered Shortcuts module tree without its widgets: a row per IDE key binding of one
// combination; under it Module, Path, Advance (KeyProc, Context, Next, Reserved) and, when the module has
// version text fields, File Information with one row per field. The Qt view and `vindra lookup` render it.
#include <string>
#include <vector>

#include "repository/IToolsApi.h"

namespace quarn::shortcut::view {

// What a row stands for, so that a renderer can pick rows without matching their captions.
enum class ModuleDetailsRow {
  Binding,
  Module,
  Path,
  Advance,
  FileInformation,
  KeyProc,
  Context,
  Next,
  Reserved,
  Field
};

struct ModuleDetailsNode {
  ModuleDetailsRow row = ModuleDetailsRow::Binding;
  std::string attribute;  // the "Attribute" column
  std::string value;  // the "Value" column
  std::vector<ModuleDetailsNode> children;
  const ModuleDetailsNode* parent = nullptr;  // none for a binding row
  int index = 0;  // among its siblings
};

class ModuleDetailsTree {
public:
  ModuleDetailsTree() = default;
  explicit ModuleDetailsTree(const std::vector<repository::TModuleDetail>& details);
  // The nodes point at their parents: a copy would point into the original. A move keeps the children's
  // storage where it is.
  ModuleDetailsTree(const ModuleDetailsTree&) = delete;
  ModuleDetailsTree& operator=(const ModuleDetailsTree&) = delete;
  ModuleDetailsTree(ModuleDetailsTree&&) = default;
  ModuleDetailsTree& operator=(ModuleDetailsTree&&) = default;

  // The binding rows, in the order the keyboard services gave the bindings.
  const std::vector<ModuleDetailsNode>& Bindings() const { return bindings_; }
  // The node at a path of row indexes from the root, or nullptr when there is none.
  const ModuleDetailsNode* Find(const std::vector<int>& path) const;

private:
  std::vector<ModuleDetailsNode> bindings_;
};

// The child of `node` that stands for `row`, or nullptr.
const ModuleDetailsNode* ChildOf(const ModuleDetailsNode& node, ModuleDetailsRow row);

}  // namespace quarn::shortcut::view
