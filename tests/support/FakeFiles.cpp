/*
 * Supplies tests with settings files that real repositories read from a temporary folder. Tests
 * build trees of XmlNode objects, which turn themselves into XML text, or hand over raw bytes and
 * INI sections. Raw and INI content goes to disk at once, while XML trees are kept in memory and
 * written again at each activation, so a test can change a tree between two reads. Thin wrappers
 * around the real repositories count opens and activations, and another wrapper records which node
 * names are looked up. The folder is shared by FakeFiles and those wrappers and lives until the
 * last of them is gone.
 */
#include "support/FakeFiles.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/files/FileSystem.h"
#include "platform/text/Text.h"
#include "repository/IniFile.h"
#include "repository/XmlFile.h"
#include "support/Scratch.h"

namespace quarn::test {

namespace fs = std::filesystem;

// ---- XmlNode ----------------------------------------------------------------------------------------------

std::shared_ptr<XmlNode> XmlNode::Element(std::string name, Attributes attributes) {
  auto node = std::make_shared<XmlNode>(std::move(name), std::string());
  // The values are set through Attribute, so if a name is given twice the later value wins. The
  // new element is always appended, even beside one of the same name.
  for (auto& [attributeName, value] : attributes) node->Attribute(attributeName, std::move(value));
  children_.push_back(node);
  return node;
}

std::shared_ptr<XmlNode> XmlNode::Add(std::string name, std::string text) {
  children_.push_back(std::make_shared<XmlNode>(std::move(name), std::move(text)));
  return children_.back();
}

// Returns the first element of that name or adds one. The text is used only when adding:
// Child("a", "1") followed by Child("a", "2") gives the same node, still holding "1".
std::shared_ptr<XmlNode> XmlNode::Child(const std::string& name, std::string text) {
  for (const auto& child : children_) {
    if (child->kind_ == Kind::Element && child->name_ == name) return child;
  }
  return Add(name, std::move(text));
}

XmlNode& XmlNode::Attribute(const std::string& name, std::string value) {
  for (auto& [attributeName, attributeValue] : attributes_) {
    if (attributeName == name) {
      // A repeated name changes the value in place, so the attribute keeps its position and is
      // written once; a duplicate would not be well-formed XML.
      attributeValue = std::move(value);
      return *this;
    }
  }
  attributes_.emplace_back(name, std::move(value));
  return *this;
}

void XmlNode::Comment(std::string text) {
  children_.push_back(std::shared_ptr<XmlNode>(new XmlNode(Kind::Comment, std::move(text))));
}

void XmlNode::Declaration(std::string pseudoAttributes) {
  children_.push_back(std::shared_ptr<XmlNode>(new XmlNode(Kind::Declaration, std::move(pseudoAttributes))));
}

namespace {

// Works in one pass over the source characters, so the ampersands it writes are not escaped again.
// Bytes of multi-byte UTF-8 characters match none of the cases and pass through. Apostrophes can
// stay because attribute values are written in double quotes.
void Escaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

}  // namespace

void XmlNode::WriteTo(std::string& out) const {
  switch (kind_) {
    // Declaration and comment text is written as given, without escaping, so the caller must
    // supply text that is valid there. A declaration also has to be added first, since children
    // are written in the order they were added.
    case Kind::Declaration: out += "<?xml " + text_ + "?>"; return;
    case Kind::Comment: out += "<!--" + text_ + "-->"; return;
    case Kind::Document:
      for (const auto& child : children_) child->WriteTo(out);
      return;
    case Kind::Element:
      out += "<" + name_;
      for (const auto& [name, value] : attributes_) {
        out += " " + name + "=\"";
        Escaped(out, value);
        out += "\"";
      }
      out += ">";
      // An element's own text comes before its children, whatever order they were set in. No line
      // breaks are added, so the parser sees only what the test built.
      Escaped(out, text_);
      for (const auto& child : children_) child->WriteTo(out);
      out += "</" + name_ + ">";
      return;
  }
}

std::string XmlNode::Xml() const {
  std::string out;
  WriteTo(out);
  return out;
}

// Goes through text and the real parser, so tests work on the same kind of nodes as those read
// from files.
repo::INodeXmlPtr ParseXml(const XmlNode& document) { return repo::ParseXmlDocumentNode(document.Xml(), "test.xml"); }

// ---- RecordingXmlNode -------------------------------------------------------------------------------------

repo::INodeXmlPtr RecordingXmlNode::Wrap(repo::INodeXmlPtr node) const {
  // Nodes reached through a recorded node share its journal. An empty result stays empty, so that
  // callers can still test for a missing node.
  return node ? std::make_shared<RecordingXmlNode>(std::move(node), journal_) : nullptr;
}

repo::INodeXmlPtr RecordingXmlNode::GetNode(const std::string& ANodeName) {
  // Recorded before the lookup, so names that are not found appear in the journal as well.
  // FindAttribute and ChildNode leave no entry of their own.
  journal_->push_back(ANodeName);
  return Wrap(inner_->GetNode(ANodeName));
}

repo::INodeXmlPtr RecordingXmlNode::FindAttribute(const std::string& AAttributeName) {
  return Wrap(inner_->FindAttribute(AAttributeName));
}

repo::INodeXmlPtr RecordingXmlNode::ChildNode(int AIndex) { return Wrap(inner_->ChildNode(AIndex)); }

// ---- FakeFiles --------------------------------------------------------------------------------------------

// The temporary folder, made at the first write and removed with the last repository that reads it.
struct FakeFiles::Folder {
  std::shared_ptr<platform::Environment> environment = [] {
    auto environment = std::make_shared<platform::Environment>();
    environment->files = std::make_shared<platform::FileSystem>();
    return environment;
  }();
  // Empty until the first write, which tells both Write and the destructor whether a folder has
  // been made.
  fs::path root;
  std::map<std::string, std::shared_ptr<XmlNode>> documents;  // written when read

  ~Folder() {
    if (!root.empty()) RemoveScratchFolder(root);
  }

  void Write(const std::string& path, const std::string& bytes) {
    // Paths without a drive letter are not covered by the mapping below and could reach the host's
    // own files, so they are refused before anything is created.
    if (!platform::FileSystem::IsWindowsDrivePath(path)) {
      throw std::logic_error("fake files are written on a drive only: " + path);
    }
    if (root.empty()) {
      root = test::MakeScratchFolder("vindra-fake-files");
      // All 26 drives are mapped on the first write, each to its own subfolder. A path on drive C
      // thus lands under "c", and one on D under "d".
      for (char letter = 'a'; letter <= 'z'; ++letter) {
        fs::create_directories(root / std::string(1, letter));
        environment->files->MapDrive(letter, root / std::string(1, letter));
      }
    }
    const auto host = environment->files->Resolve(path);
    fs::create_directories(host->parent_path());
    // Binary mode keeps line ends and other bytes as given, and truncation drops what is left of a
    // longer earlier version.
    std::ofstream(*host, std::ios::binary | std::ios::trunc) << bytes;
  }

  void WriteDocuments() {
    for (const auto& [path, document] : documents) Write(path, document->Xml());
  }
};

namespace {

// Stands for the real XML repository it wraps, unchanged; stops at counting.
class CountingXmlFile final : public repo::IXmlFileRepository {
public:
  CountingXmlFile(std::shared_ptr<FakeFiles::Folder> folder, std::shared_ptr<FileCounts> counts)
      : folder_(std::move(folder)),
        counts_(std::move(counts)),
        inner_(std::make_shared<repo::TXmlFileRepository>(folder_->environment)) {}

  void OpenFile(const std::string& AFileName) override {
    counts_->opened.push_back(AFileName);
    // Another file replaces the document held, active or not.
    if (!held_ || !platform::text::SameText(*held_, AFileName)) active_ = false;
    held_ = AFileName;
    inner_->OpenFile(AFileName);
  }
  void Active(bool AActive) override {
    // The trees go to disk before the real repository parses, so it reads their present state.
    if (AActive) folder_->WriteDocuments();
    inner_->Active(AActive);
    // Counts changes of state and not calls: activating twice adds one, and calls with no file
    // held add none. If the real repository throws, this line is not reached and the failed
    // activation stays uncounted.
    if (!held_ || AActive == active_) return;
    ++(AActive ? counts_->activations : counts_->deactivations);
    active_ = AActive;
  }
  repo::INodeXmlPtr GetRootNode() override { return inner_->GetRootNode(); }

private:
  std::shared_ptr<FakeFiles::Folder> folder_;
  std::shared_ptr<FileCounts> counts_;
  repo::IXmlFileRepositoryPtr inner_;
  std::optional<std::string> held_;
  bool active_ = false;
};

// Stands for the real INI repository it wraps, unchanged; stops at counting.
class CountingIniFile final : public repo::IIniFileRepository {
public:
  CountingIniFile(std::shared_ptr<FakeFiles::Folder> folder, std::shared_ptr<FileCounts> counts)
      : folder_(std::move(folder)),
        counts_(std::move(counts)),
        inner_(std::make_shared<repo::TIniFileRepository>(folder_->environment)) {}

  void OpenFile(const std::string& AFileName) override {
    counts_->opened.push_back(AFileName);
    inner_->OpenFile(AFileName);
  }
  bool Exists(const std::string& ASection, const std::string& AIdent) override {
    return inner_->Exists(ASection, AIdent);
  }
  std::string ReadString(const std::string& ASection, const std::string& AIdent, const std::string& ADefault) override {
    return inner_->ReadString(ASection, AIdent, ADefault);
  }

private:
  std::shared_ptr<FakeFiles::Folder> folder_;
  std::shared_ptr<FileCounts> counts_;
  repo::IIniFileRepositoryPtr inner_;
};

}  // namespace

FakeFiles::FakeFiles() : folder_(std::make_shared<Folder>()) {}
FakeFiles::~FakeFiles() = default;

void FakeFiles::Write(const std::string& path, const std::string& bytes) { folder_->Write(path, bytes); }

std::shared_ptr<XmlNode> FakeFiles::Xml(const std::string& path, std::shared_ptr<XmlNode> document) {
  // The same tree object is stored and returned, so later changes by the caller are picked up at
  // the next activation.
  folder_->documents[path] = document;
  return document;
}

void FakeFiles::BrokenXml(const std::string& path) {
  // Without this, a tree stored earlier under the same path would overwrite the broken file at the
  // next activation.
  folder_->documents.erase(path);
  Write(path, "<?xml version=\"1.0\"?><unclosed>");
}

// Sections and keys are written in the order the containers give them, without escaping. The file
// is replaced as a whole, so keys from an earlier call are lost unless passed again.
void FakeFiles::Ini(const std::string& path, const IniSections& sections) {
  std::string text;
  for (const auto& [section, keys] : sections) {
    text += "[" + section + "]\r\n";
    for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
  }
  Write(path, text);
}

repo::IXmlFileRepositoryPtr FakeFiles::XmlFileRepository() {
  // Each call makes a separate repository with its own open document, but all of them add to the
  // same counts and read the same folder.
  return std::make_shared<CountingXmlFile>(folder_, xmlCounts_);
}

repo::IIniFileRepositoryPtr FakeFiles::IniFileRepository() {
  return std::make_shared<CountingIniFile>(folder_, iniCounts_);
}

}  // namespace quarn::test
