#pragma once
// The hot keys other programs have registered with the operating system, found by trial registration of
// every examined key under every modifier combination.
#include <functional>
#include <string>
#include <string_view>

#include "core/ShortCutList.h"
#include "core/ShortCutRepository.h"
#include "platform/WinTypes.h"

namespace quarn::shortcut::element {

// Gives the display text of a shortcut, empty when the platform has no name for its key.
using TShortCutTextFunction = std::function<std::string(platform::TShortCut)>;

class TOSRegisteredHotKeysElement : public core::TShortCutList {
public:
  static constexpr std::string_view kClassName = "TOSRegisteredHotKeysElement";  // the name it registers under
  // AShortCutToText defaults to the platform's shortcut text; tests hand in their own.
  explicit TOSRegisteredHotKeysElement(factory::IRepositoryFactoryPtr ARepositoryFactory,
                                       TShortCutTextFunction AShortCutToText = {});

  std::string GetName() const override { return "OS Registered Hot Keys"; }
  bool IsUseable() override { return true; }

protected:
  // Probes afresh on every scan; no combination stays registered afterwards.
  void PopulateShortCuts() override;

private:
  TShortCutTextFunction FShortCutToText;
};

// Package start-up: adds the element kind to the element registry.
void RegisterOSRegisteredHotKeysElement(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
