#pragma once
// One known shortcut of one source: immutable, shared between an element, the views and the conflict lists.
#include <memory>
#include <string>

#include "platform/WinTypes.h"

namespace quarn::shortcut::core {

using platform::TShortCut;

class IShortCutItem {
public:
  virtual ~IShortCutItem() = default;
  virtual const std::string& Description() const = 0;
  virtual TShortCut Primary() const = 0;
  virtual TShortCut Secondary() const = 0;
  virtual const std::string& Details() const = 0;
};

using IShortCutItemPtr = std::shared_ptr<const IShortCutItem>;

class TShortCutItem final : public IShortCutItem {
public:
  TShortCutItem(std::string ADetails, TShortCut APrimary, TShortCut ASecondary, std::string ADescription)
      : FDetails(std::move(ADetails)),
        FPrimary(APrimary),
        FSecondary(ASecondary),
        FDescription(std::move(ADescription)) {}

  const std::string& Description() const override { return FDescription; }
  TShortCut Primary() const override { return FPrimary; }
  TShortCut Secondary() const override { return FSecondary; }
  const std::string& Details() const override { return FDetails; }

private:
  const std::string FDetails;
  const TShortCut FPrimary;
  const TShortCut FSecondary;
  const std::string FDescription;
};

inline IShortCutItemPtr NewShortCut(std::string ADetails, TShortCut APrimary, TShortCut ASecondary,
                                    std::string ADescription) {
  return std::make_shared<TShortCutItem>(std::move(ADetails), APrimary, ASecondary, std::move(ADescription));
}

}  // namespace quarn::shortcut::core
