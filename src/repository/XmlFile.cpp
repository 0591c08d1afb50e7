#include "repository/XmlFile.h"

#include "platform/text/Text.h"
#include "repository/FileBytes.h"

namespace quarn::shortcut::repository {
namespace {

INodeXmlPtr Wrap(platform::xml::Node node) {
  if (!node) return nullptr;
  return std::make_shared<TNodeXml>(std::move(node));
}

}  // namespace

INodeXmlPtr TNodeXml::GetNode(const std::string& ANodeName) { return Wrap(FXmlNode.FirstChildElement(ANodeName)); }

INodeXmlPtr TNodeXml::FindAttribute(const std::string& AAttributeName) {
  return Wrap(FXmlNode.Attribute(AAttributeName));
}

std::string TNodeXml::NodeValue() { return FXmlNode.Value(); }

int TNodeXml::ChildNodesCount() { return static_cast<int>(FXmlNode.ChildCount()); }

INodeXmlPtr TNodeXml::ChildNode(int AIndex) {
  if (AIndex < 0) return nullptr;
  return Wrap(FXmlNode.Child(static_cast<std::size_t>(AIndex)));
}

TXmlFileRepository::TXmlFileRepository(std::shared_ptr<platform::Environment> environment)
    : environment_(std::move(environment)) {}

void TXmlFileRepository::OpenFile(const std::string& AFileName) {
  if (FXMLDocument && platform::text::SameText(FXMLDocument->FileName, AFileName)) return;
  FXMLDocument = TXmlDocument{AFileName, nullptr};
}

void TXmlFileRepository::Active(bool AActive) {
  if (!FXMLDocument) return;
  if (!AActive) {
    // Wrappers handed out keep their own reference to the old tree.
    FXMLDocument->Tree.reset();
    return;
  }
  if (FXMLDocument->Tree) return;
  const std::string& name = FXMLDocument->FileName;
  const auto parse = [&] {
    const auto bytes = ReadFileBytes(environment_.get(), name);
    if (!bytes) throw EXmlError(name + ": the file cannot be read", name);
    return platform::xml::Document::Parse(*bytes, name);
  };
  // Several sentences of a scan read one settings file: it is read and parsed once per scan, and a failure
  // is reported to each of them.
  const auto scan = platform::CurrentScan(environment_.get());
  FXMLDocument->Tree = scan ? scan->Get<const platform::xml::Document>(name, parse) : parse();
}

INodeXmlPtr TXmlFileRepository::GetRootNode() {
  if (!FXMLDocument || !FXMLDocument->Tree) return nullptr;
  return Wrap(FXMLDocument->Tree->DocumentNode());
}

INodeXmlPtr ParseXmlDocumentNode(std::string_view ABytes, const std::string& AFileName) {
  return Wrap(platform::xml::Document::Parse(ABytes, AFileName)->DocumentNode());
}

}  // namespace quarn::shortcut::repository
