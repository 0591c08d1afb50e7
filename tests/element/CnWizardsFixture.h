#pragma once
// A CnWizards installation for the element's tests, on the shared fake IDE: registry values, existing paths,
// loaded modules, and XML documents given as node trees (or as files that fail to parse).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "element/CnWizards.h"
#include "platform/text/Text.h"
#include "support/FakeIde.h"
#include "support/ItemRows.h"

namespace quarn::test::cnwizards {

namespace text = platform::text;
using platform::registry::ERegistryException;
using quarn::shortcut::repository::INodeXml;
using quarn::shortcut::repository::INodeXmlPtr;

inline constexpr const char* kDllFolder = "C:\\Program Files (x86)\\CnPack\\CnWizards\\";
inline constexpr const char* kDllPath = "C:\\Program Files (x86)\\CnPack\\CnWizards\\CnWizards_DXE12.dll";
inline constexpr const char* kAppData = "C:\\users\\developer\\AppData\\Roaming\\";

// A registry value: a string (REG_SZ), an integer (REG_DWORD) or binary bytes.
struct Binary {};
using RegValue = std::variant<std::string, std::int32_t, Binary>;

inline void SetValue(FakeRegistry& registry, const std::string& key, const std::string& name, const RegValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) {
    registry.Set(key, name, *s);
  } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
    registry.Set(key, name, *i);
  } else {
    registry.SetBinary(key, name, {0x01, 0x02});
  }
}

// An XML node with ordered children, a text value and no attributes.
class TreeNode final : public INodeXml {
public:
  TreeNode(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}

  std::shared_ptr<TreeNode> Add(const std::string& name, const std::string& value = {}) {
    auto node = std::make_shared<TreeNode>(name, value);
    children_.push_back(node);
    return node;
  }
  // An entry <o> with the named text fields.
  std::shared_ptr<TreeNode> Entry(std::initializer_list<std::pair<const char*, const char*>> fields) {
    auto entry = Add("o");
    for (const auto& [name, value] : fields) entry->Add(name, value);
    return entry;
  }

  INodeXmlPtr GetNode(const std::string& ANodeName) override {
    for (const auto& child : children_) {
      if (child->name_ == ANodeName) return child;
    }
    return nullptr;
  }
  INodeXmlPtr FindAttribute(const std::string&) override { return nullptr; }
  std::string NodeValue() override { return value_; }
  int ChildNodesCount() override { return static_cast<int>(children_.size()); }
  INodeXmlPtr ChildNode(int AIndex) override { return children_.at(static_cast<std::size_t>(AIndex)); }

private:
  std::string name_;
  std::string value_;
  std::vector<std::shared_ptr<TreeNode>> children_;
};

// A document node holding one root element of that name, as a file without declaration parses.
inline std::shared_ptr<TreeNode> Document(const std::string& rootName, std::shared_ptr<TreeNode>* root) {
  auto document = std::make_shared<TreeNode>("#document", "");
  *root = document->Add(rootName);
  return document;
}

struct XmlJournal {
  std::map<std::string, std::shared_ptr<TreeNode>> documents;  // by file name; nullptr: the file fails to parse
  std::vector<std::string> opened;
  int activations = 0;
  int deactivations = 0;
  bool active = false;
};

class FakeXmlFileRepository final : public shortcut::repository::IXmlFileRepository {
public:
  explicit FakeXmlFileRepository(std::shared_ptr<XmlJournal> journal) : journal_(std::move(journal)) {}

  void OpenFile(const std::string& AFileName) override {
    if (held_ && text::SameText(*held_, AFileName)) return;
    held_ = AFileName;
    journal_->opened.push_back(AFileName);
    journal_->active = false;
  }
  void Active(bool AActive) override {
    if (!held_) return;
    if (AActive) {
      const auto it = journal_->documents.find(*held_);
      if (it == journal_->documents.end() || !it->second) {
        throw platform::xml::EXmlError("cannot parse", *held_);
      }
      ++journal_->activations;
      journal_->active = true;
    } else {
      if (journal_->active) ++journal_->deactivations;
      journal_->active = false;
    }
  }
  INodeXmlPtr GetRootNode() override {
    if (!held_ || !journal_->active) return nullptr;
    return journal_->documents.at(*held_);
  }

private:
  std::shared_ptr<XmlJournal> journal_;
  std::optional<std::string> held_;
};

// The whole installation, in the fake IDE that Factory() makes; every repository it hands out reads it.
struct Installation {
  FakeRegistry registry;
  std::shared_ptr<XmlJournal> xml = std::make_shared<XmlJournal>();
  std::set<std::string> files;        // existing files, compared without case
  std::set<std::string> directories;  // existing folders, with their trailing delimiter
  std::map<std::string, std::string> modules;  // lower-case module name -> full path
  std::optional<std::string> appData = std::string(kAppData);
  std::string ideName = "XE12";
  int packageVersion = 26;

  Installation() {
    registry.Set("Software\\Embarcadero\\BDS\\20.0\\Experts", "CnWizards_DXE12", std::string(kDllPath));
    files.insert(text::AsciiLower(kDllPath));
  }

  // The DLL loaded in the IDE under that module name, and the Option key present.
  Installation& Loaded(const std::string& moduleName = "CnWizards_DXE12.dll") {
    modules[text::AsciiLower(moduleName)] = std::string(kDllFolder) + moduleName;
    registry.AddKey("\\Software\\CnPack\\CnWizards\\Option");
    return *this;
  }
  Installation& File(const std::string& path, std::shared_ptr<TreeNode> document) {
    files.insert(text::AsciiLower(path));
    xml->documents[path] = std::move(document);
    return *this;
  }
  Installation& Directory(const std::string& path) {
    directories.insert(text::AsciiLower(path));
    return *this;
  }
  Installation& ShortCut(const std::string& name, const RegValue& value) {
    SetValue(registry, "\\Software\\CnPack\\CnWizards\\ShortCuts", name, value);
    return *this;
  }
  Installation& Active(const std::string& name, const RegValue& value) {
    SetValue(registry, "\\Software\\CnPack\\CnWizards\\Active", name, value);
    return *this;
  }
  Installation& Option(const std::string& name, const RegValue& value) {
    SetValue(registry, "\\Software\\CnPack\\CnWizards\\Option", name, value);
    return *this;
  }

  std::shared_ptr<FakeIde> Factory() const {
    auto ide = std::make_shared<FakeIde>();
    ide->registry = registry;
    for (const auto& file : files) ide->system->AddFile(file);
    for (const auto& directory : directories) ide->system->AddDirectory(directory);
    for (const auto& [name, path] : modules) ide->system->AddModule(name, path);
    ide->system->appData = appData;
    ide->system->SetVersion(kDllPath, FileVersion(1, 3, 0x15));
    ide->toolsApi->ideName = ideName;
    ide->toolsApi->packageVersion = packageVersion;
    const auto journal = xml;
    ide->xmlFiles = [journal] { return std::make_shared<FakeXmlFileRepository>(journal); };
    return ide;
  }
};

using test::Item;
using test::Items;

// A populated element over the installation.
inline std::shared_ptr<shortcut::element::TCnWizards> Populate(const Installation& installation) {
  auto element = std::make_shared<shortcut::element::TCnWizards>(installation.Factory());
  element->RetrieveShortCuts();
  return element;
}

inline std::optional<Item> Find(const shortcut::core::TShortCutList& element, const std::string& details) {
  for (const Item& item : Items(element)) {
    if (item.details == details) return item;
  }
  return std::nullopt;
}

}  // namespace quarn::test::cnwizards
