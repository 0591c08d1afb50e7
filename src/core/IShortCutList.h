#pragma once
// An element: one source of shortcuts with its name, usability test, one-time population and items.
#include <memory>
#include <string>

#include "core/ShortCutItem.h"
#include "repository/IIniFile.h"
#include "repository/IRegistry.h"
#include "repository/ISystem.h"
#include "repository/IXmlFile.h"

namespace quarn::shortcut::core {

class IShortCutList {
public:
  virtual ~IShortCutList() = default;
  virtual int Count() const = 0;
  virtual bool IsUseable() = 0;
  virtual repository::IIniFileRepositoryPtr IniFileRepository() = 0;
  virtual repository::IXmlFileRepositoryPtr XmlFileRepository() = 0;
  virtual repository::IRegistryRepositoryPtr RegistryRepository() = 0;
  virtual repository::ISystemRepositoryPtr SystemRepository() = 0;
  virtual void RetrieveShortCuts() = 0;
  virtual void Add(const IShortCutItemPtr& AShortCutItem) = 0;
  virtual IShortCutItemPtr GetShortCut(int AIndex) const = 0;
  virtual std::string GetName() const = 0;
  virtual std::string GetDescription() const = 0;
};

using IShortCutListPtr = std::shared_ptr<IShortCutList>;

}  // namespace quarn::shortcut::core
