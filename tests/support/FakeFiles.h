#pragma once
// The add-on settings files of the fake IDE: XML documents and INI files a test writes, read back by the real
// INI and XML repositories. Each part says which real behaviour it stands for and where it stops.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Environment.h"
#include "repository/IIniFile.h"
#include "repository/IXmlFile.h"

namespace quarn::test {

namespace repo = quarn::shortcut::repository;

// Stands for the text of an XML file as a test writes it (elements, attributes, text, comments, the declaration);
// stops at writing: the real parser reads it, so every node a test meets is the real node wrapper.
class XmlNode {
public:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  XmlNode() = default;  // a document: its children are the file's top level
  XmlNode(std::string name, std::string text) : kind_(Kind::Element), name_(std::move(name)), text_(std::move(text)) {}

  // A new child element, with these attributes.
  std::shared_ptr<XmlNode> Element(std::string name, Attributes attributes = {});
  // A new child element holding only this text.
  std::shared_ptr<XmlNode> Add(std::string name, std::string text = {});
  // The first child element of that name, made (with that text) when there is none.
  std::shared_ptr<XmlNode> Child(const std::string& name, std::string text = {});
  // Sets an attribute, replacing one of the same name.
  XmlNode& Attribute(const std::string& name, std::string value);
  void Comment(std::string text);
  // The XML declaration "<?xml ...?>", which the parser gives as the document's first child.
  void Declaration(std::string pseudoAttributes = "version=\"1.0\" encoding=\"UTF-8\"");

  // The file's text.
  std::string Xml() const;

private:
  enum class Kind { Document, Element, Comment, Declaration };
  XmlNode(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  void WriteTo(std::string& out) const;

  Kind kind_ = Kind::Document;
  std::string name_, text_;
  Attributes attributes_;
  std::vector<std::shared_ptr<XmlNode>> children_;
};

// The document node the real parser makes of that text; raises EXmlError as the real repository does.
repo::INodeXmlPtr ParseXml(const XmlNode& document);

// Stands for the node it wraps, unchanged; stops at recording, in `journal`, every name GetNode is asked for
// here and below.
class RecordingXmlNode final : public repo::INodeXml {
public:
  RecordingXmlNode(repo::INodeXmlPtr inner, std::shared_ptr<std::vector<std::string>> journal)
      : inner_(std::move(inner)), journal_(std::move(journal)) {}

  repo::INodeXmlPtr GetNode(const std::string& ANodeName) override;
  repo::INodeXmlPtr FindAttribute(const std::string& AAttributeName) override;
  std::string NodeValue() override { return inner_->NodeValue(); }
  int ChildNodesCount() override { return inner_->ChildNodesCount(); }
  repo::INodeXmlPtr ChildNode(int AIndex) override;

private:
  repo::INodeXmlPtr Wrap(repo::INodeXmlPtr node) const;
  repo::INodeXmlPtr inner_;
  std::shared_ptr<std::vector<std::string>> journal_;
};

// What the INI and XML repositories of one FakeFiles were asked.
struct FileCounts {
  std::vector<std::string> opened;  // every OpenFile, as asked
  int activations = 0;  // Active(true) calls that made an inactive document active
  int deactivations = 0;  // Active(false) calls while a document was active
  int ActiveNow() const { return activations - deactivations; }
};

// Stands for the files on the IDE's drives, as real files in a temporary folder (one folder per drive letter)
// read by the real repositories; stops at existence, which FakeSystem answers from its own table. Paths on no
// drive are host paths, read as they are (for the checked-in sample files).
class FakeFiles {
public:
  using IniSections = std::map<std::string, std::map<std::string, std::string>>;  // section -> key -> value

  FakeFiles();
  ~FakeFiles();
  FakeFiles(const FakeFiles&) = delete;
  FakeFiles& operator=(const FakeFiles&) = delete;

  // Writes a file with these bytes.
  void Write(const std::string& path, const std::string& bytes);
  // An XML file with that document, which a test may fill in until a repository first reads it.
  std::shared_ptr<XmlNode> Xml(const std::string& path,
                               std::shared_ptr<XmlNode> document = std::make_shared<XmlNode>());
  // An XML file that does not parse.
  void BrokenXml(const std::string& path);
  void Ini(const std::string& path, const IniSections& sections);

  // A new real repository over these files, counting into XmlCounts() / IniCounts().
  repo::IXmlFileRepositoryPtr XmlFileRepository();
  repo::IIniFileRepositoryPtr IniFileRepository();

  FileCounts& XmlCounts() { return *xmlCounts_; }
  FileCounts& IniCounts() { return *iniCounts_; }

  struct Folder;  // the temporary folder and the documents not yet written

private:
  std::shared_ptr<Folder> folder_;
  std::shared_ptr<FileCounts> xmlCounts_ = std::make_shared<FileCounts>();
  std::shared_ptr<FileCounts> iniCounts_ = std::make_shared<FileCounts>();
};

}  // namespace quarn::test
