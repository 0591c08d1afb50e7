#pragma once
// The XML-file repository and its node wrapper, over the platform's read-only XML document.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Environment.h"
#include "platform/xml/XmlDocument.h"
#include "repository/INodeXml.h"
#include "repository/IXmlFile.h"

namespace quarn::shortcut::repository {

// One node of a document; keeps the document alive, so it stays valid after its repository is released or
// deactivated. A wrapper around no node answers nil, "" or 0.
class TNodeXml final : public INodeXml {
public:
  explicit TNodeXml(platform::xml::Node ANode) : FXmlNode(std::move(ANode)) {}

  INodeXmlPtr GetNode(const std::string& ANodeName) override;
  INodeXmlPtr FindAttribute(const std::string& AAttributeName) override;
  std::string NodeValue() override;
  int ChildNodesCount() override;
  INodeXmlPtr ChildNode(int AIndex) override;

  const platform::xml::Node& XmlNode() const { return FXmlNode; }

private:
  platform::xml::Node FXmlNode;
};

class TXmlFileRepository final : public IXmlFileRepository {
public:
  explicit TXmlFileRepository(std::shared_ptr<platform::Environment> environment);

  void OpenFile(const std::string& AFileName) override;
  void Active(bool AActive) override;
  INodeXmlPtr GetRootNode() override;

private:
  // The document held after OpenFile: its file name, and its node tree while it is active.
  struct TXmlDocument {
    std::string FileName;
    std::shared_ptr<const platform::xml::Document> Tree;
  };

  std::shared_ptr<platform::Environment> environment_;
  std::optional<TXmlDocument> FXMLDocument;
};

// Parses an XML document from bytes in memory, naming it `AFileName` in errors; raises EXmlError.
INodeXmlPtr ParseXmlDocumentNode(std::string_view ABytes, const std::string& AFileName);

}  // namespace quarn::shortcut::repository
