#pragma once
// One XML document, parsed when made active.
#include <memory>
#include <string>

#include "platform/xml/XmlError.h"
#include "repository/INodeXml.h"

namespace quarn::shortcut::repository {

using platform::xml::EXmlError;

class IXmlFileRepository {
public:
  virtual ~IXmlFileRepository() = default;
  // Holds a new document for the file unless one of that name (without case) is held.
  virtual void OpenFile(const std::string& AFileName) = 0;
  // True parses the file if needed and raises EXmlError when it cannot; false releases the node tree.
  virtual void Active(bool AActive) = 0;
  // The document node (above the root element); nullptr when no document is held.
  virtual INodeXmlPtr GetRootNode() = 0;
};

using IXmlFileRepositoryPtr = std::shared_ptr<IXmlFileRepository>;

}  // namespace quarn::shortcut::repository
