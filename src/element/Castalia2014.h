#pragma once
// Castalia 2014, a design-time package in three editions, keeps its hot keys and feature switches as values
// of one registry key.
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"

namespace quarn::shortcut::element {

class TCastalia2014Element : public TPackageExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TCastalia2014Element";  // the name it registers under
  using TPackageExpertBaseElement::TPackageExpertBaseElement;

  std::string GetName() const override;
  std::string GetDescription() const override;
  // The option key must say version 2014, and one of the three editions' packages must be loaded.
  bool IsUseable() override;

protected:
  void PopulateShortCuts() override;
};

// Castalia's option key, below HKEY_CURRENT_USER.
inline constexpr std::string_view kCastaliaOptionsKey = "\\Software\\TwoDesk\\Castalia\\Options2014";

// One command: its default key in the keymap notation ("" for none) and the option values that hold its
// current key and its switch ("" where the command has no such value).
struct TCastaliaRow {
  std::string_view Details;
  std::string_view Description;
  std::string_view DefaultKey;
  std::string_view KeyValueName;
  std::string_view SwitchValueName;
};

// The commands, in the order they are reported.
std::span<const TCastaliaRow> Castalia2014Table();

// Package start-up: adds the element kind to the element registry.
void RegisterCastalia2014Element(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
