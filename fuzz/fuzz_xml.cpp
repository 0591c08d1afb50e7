// Parses arbitrary bytes as an XML document from memory and walks every node through the node wrapper the
// elements use, reading every name, value and attribute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xml/XmlDocument.h"
#include "repository/XmlFile.h"

namespace {

using quarn::platform::xml::Document;
using quarn::platform::xml::EXmlError;
using quarn::platform::xml::NodeKind;
using quarn::shortcut::repository::INodeXmlPtr;
using quarn::shortcut::repository::TNodeXml;

void Check(bool condition) {
  if (!condition) std::abort();
}

void Visit(const INodeXmlPtr& node, int depth) {
  Check(node != nullptr && depth < 10000);
  const auto& wrapped = static_cast<TNodeXml&>(*node).XmlNode();
  Check(node->NodeValue().size() <= Document::kMaxTextLength);
  (void)wrapped.Name();
  for (const auto& attribute : wrapped.Attributes()) {
    const INodeXmlPtr found = node->FindAttribute(attribute.Name());
    Check(found != nullptr);
    Check(found->NodeValue() == attribute.Value());
    Check(found->ChildNodesCount() == 0);
  }
  const int count = node->ChildNodesCount();
  Check(count >= 0);
  Check(node->ChildNode(count) == nullptr);
  for (int i = 0; i < count; ++i) {
    const INodeXmlPtr child = node->ChildNode(i);
    Check(child != nullptr);
    const auto& c = static_cast<TNodeXml&>(*child).XmlNode();
    if (c.Kind() == NodeKind::Element) {
      const INodeXmlPtr byName = node->GetNode(c.Name());
      Check(byName != nullptr && static_cast<TNodeXml&>(*byName).XmlNode().Name() == c.Name());
    }
    if (c.Kind() == NodeKind::Text) Check(c.Value().find_first_not_of(" \t\r\n") != std::string::npos);
    Visit(child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  INodeXmlPtr root;
  try {
    root = quarn::shortcut::repository::ParseXmlDocumentNode(bytes, "fuzz.xml");
  } catch (const EXmlError& e) {
    Check(e.FileName() == "fuzz.xml");
    return 0;
  }
  Visit(root, 0);
  return 0;
}
