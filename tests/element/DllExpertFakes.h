#pragma once
// Small fakes for the DLL expert elements: an XML node tree with attributes and ordered children, an XML
// document over such a tree, and a fixture that wires them into the shared fake IDE with a DLL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/IShortCutList.h"
#include "platform/keys/ShortCutText.h"
#include "platform/text/Text.h"
#include "support/FakeIde.h"
#include "support/ItemRows.h"

namespace quarn::test::dllexpert {

namespace repo = quarn::shortcut::repository;
using platform::TShortCut;

// An element, attribute or comment node. Attributes are reachable only through FindAttribute, as in the DOM.
class FakeXmlNode : public quarn::shortcut::repository::INodeXml, public std::enable_shared_from_this<FakeXmlNode> {
public:
  explicit FakeXmlNode(std::string AName, std::string AValue = {}) : name(std::move(AName)), value(std::move(AValue)) {}

  std::shared_ptr<FakeXmlNode> Element(std::string AName,
                                       std::vector<std::pair<std::string, std::string>> AAttributes = {}) {
    auto node = std::make_shared<FakeXmlNode>(std::move(AName));
    for (auto& [attributeName, attributeValue] : AAttributes) {
      node->attributes.emplace_back(attributeName, std::make_shared<FakeXmlNode>(attributeName, attributeValue));
    }
    children.push_back(node);
    return node;
  }
  void Comment(std::string AText) { children.push_back(std::make_shared<FakeXmlNode>("#comment", std::move(AText))); }

  quarn::shortcut::repository::INodeXmlPtr GetNode(const std::string& ANodeName) override {
    for (const auto& child : children) {
      if (child->name == ANodeName) return child;
    }
    return nullptr;
  }
  quarn::shortcut::repository::INodeXmlPtr FindAttribute(const std::string& AAttributeName) override {
    for (const auto& [attributeName, node] : attributes) {
      if (attributeName == AAttributeName) return node;
    }
    return nullptr;
  }
  std::string NodeValue() override { return value; }
  int ChildNodesCount() override {
    if (outOfMemory) throw std::bad_alloc();
    return static_cast<int>(children.size());
  }
  quarn::shortcut::repository::INodeXmlPtr ChildNode(int AIndex) override { return children.at(static_cast<std::size_t>(AIndex)); }

  std::string name;
  std::string value;
  std::vector<std::pair<std::string, std::shared_ptr<FakeXmlNode>>> attributes;
  std::vector<std::shared_ptr<FakeXmlNode>> children;
  bool outOfMemory = false;  // listing the children runs out of memory
};

// Documents by file name (without case); activation of an unknown or "broken" file raises.
struct FakeXmlFiles {
  std::map<std::string, std::shared_ptr<FakeXmlNode>> documents;  // lower-case file name -> document node
  std::set<std::string> broken;                                    // lower-case file names that fail to parse
  int activeDocuments = 0;
  std::vector<std::string> openedFiles;

  std::shared_ptr<FakeXmlNode> Document(const std::string& AFileName) {
    auto node = std::make_shared<FakeXmlNode>("#document");
    documents[platform::text::AsciiLower(AFileName)] = node;
    return node;
  }
};

class FakeXmlFileRepository : public repo::IXmlFileRepository {
public:
  explicit FakeXmlFileRepository(std::shared_ptr<FakeXmlFiles> AFiles) : files_(std::move(AFiles)) {}

  void OpenFile(const std::string& AFileName) override {
    files_->openedFiles.push_back(AFileName);
    fileName_ = platform::text::AsciiLower(AFileName);
    held_ = true;
  }
  void Active(bool AActive) override {
    if (!held_) return;
    if (AActive && !active_) {
      if (files_->broken.count(fileName_) || !files_->documents.count(fileName_)) {
        throw repo::EXmlError("cannot parse " + fileName_, fileName_);
      }
      active_ = true;
      ++files_->activeDocuments;
    } else if (!AActive && active_) {
      active_ = false;
      --files_->activeDocuments;
    }
  }
  quarn::shortcut::repository::INodeXmlPtr GetRootNode() override {
    if (!active_) return nullptr;
    return files_->documents.at(fileName_);
  }

private:
  std::shared_ptr<FakeXmlFiles> files_;
  std::string fileName_;
  bool held_ = false;
  bool active_ = false;
};

inline std::uint32_t VersionMS(std::uint16_t AMajor, std::uint16_t AMinor) {
  return (static_cast<std::uint32_t>(AMajor) << 16) | AMinor;
}

// An IDE (base key Software\Embarcadero\BDS\20.0, BDS version 20) on the shared fake IDE, with XML documents
// and one expert DLL whose version a test chooses. Every factory call makes a new registry repository.
struct DllExpertFixture : testing::Test {
  std::shared_ptr<FakeIde> factory = std::make_shared<FakeIde>();
  FakeRegistry& hive = factory->registry;
  std::shared_ptr<FakeXmlFiles> xmlFiles = std::make_shared<FakeXmlFiles>();
  std::string baseKey = "Software\\Embarcadero\\BDS\\20.0";

  DllExpertFixture() {
    factory->xmlFiles = [this] { return std::make_shared<FakeXmlFileRepository>(xmlFiles); };
  }

  // Lists the DLL under the IDE's Experts key with that file version.
  void InstallDll(const std::string& AExpertName, const std::string& APath, std::uint32_t AVersionMS,
                  std::uint32_t AVersionLS = 0) {
    hive.Set(baseKey + "\\Experts", AExpertName, APath);
    platform::tagVS_FIXEDFILEINFO info;
    info.dwFileVersionMS = AVersionMS;
    info.dwFileVersionLS = AVersionLS;
    factory->system->AddFile(APath).SetVersion(APath, info);
  }
  void AddFile(const std::string& AName) { factory->system->AddFile(AName); }
};

inline std::vector<std::string> DetailsOf(const shortcut::core::IShortCutList& AElement) {
  std::vector<std::string> details;
  for (int i = 0; i < AElement.Count(); ++i) details.push_back(AElement.GetShortCut(i)->Details());
  return details;
}

// Shortcut values written as the IDE composes them.
inline constexpr TShortCut kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

}  // namespace quarn::test::dllexpert
