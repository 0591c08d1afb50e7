#pragma once
// The Search Registered Shortcuts module tree without its widgets: a row per IDE key binding of one
// combination; under it Module, Path, Advance (KeyProc, Context, Next, Reserved) and, when the module has
// version text fields, File Information with one row per field. The Qt view and `vindra lookup` render it.
#include <string>
#include <vector>

#include "repository/IToolsApi.h"

namespace quarn::shortcut::view {

// What a row stands for, so that a renderer can pick rows without matching their captions.
enum class TModuleDetailsRow { Binding, Module, Path, Advance, FileInformation, KeyProc, Context, Next, Reserved, Field };

struct TModuleDetailsNode {
  TModuleDetailsRow row = TModuleDetailsRow::Binding;
  std::string attribute;  // the "Attribute" column
  std::string value;      // the "Value" column
  std::vector<TModuleDetailsNode> children;
  const TModuleDetailsNode* parent = nullptr;  // none for a binding row
  int index = 0;                               // among its siblings
};

class TModuleDetailsTree {
public:
  TModuleDetailsTree() = default;
  explicit TModuleDetailsTree(const std::vector<repository::TModuleDetail>& details);
  // The nodes point at their parents: a copy would point into the original. A move keeps the children's
  // storage where it is.
  TModuleDetailsTree(const TModuleDetailsTree&) = delete;
  TModuleDetailsTree& operator=(const TModuleDetailsTree&) = delete;
  TModuleDetailsTree(TModuleDetailsTree&&) = default;
  TModuleDetailsTree& operator=(TModuleDetailsTree&&) = default;

  // The binding rows, in the order the keyboard services gave the bindings.
  const std::vector<TModuleDetailsNode>& Bindings() const { return bindings_; }
  // The node at a path of row indexes from the root, or nullptr when there is none.
  const TModuleDetailsNode* Find(const std::vector<int>& path) const;

private:
  std::vector<TModuleDetailsNode> bindings_;
};

// The child of `node` that stands for `row`, or nullptr.
const TModuleDetailsNode* ChildOf(const TModuleDetailsNode& node, TModuleDetailsRow row);

}  // namespace quarn::shortcut::view
