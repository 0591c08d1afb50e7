#pragma once
// Navigation over one node of an XML document; a wrapper around no node answers nil, "" or 0.
#include <memory>
#include <string>

namespace quarn::shortcut::repository {

class INodeXml;
using INodeXmlPtr = std::shared_ptr<INodeXml>;

class INodeXml {
public:
  virtual ~INodeXml() = default;
  // The first child with that name (compared with case); nullptr when there is none.
  virtual INodeXmlPtr GetNode(const std::string& ANodeName) = 0;
  virtual INodeXmlPtr FindAttribute(const std::string& AAttributeName) = 0;
  // An attribute's value or the text of a text-only element; "" for an element without content.
  virtual std::string NodeValue() = 0;
  virtual int ChildNodesCount() = 0;
  virtual INodeXmlPtr ChildNode(int AIndex) = 0;
};

}  // namespace quarn::shortcut::repository
