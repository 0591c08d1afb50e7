#pragma once
// ModelMaker Code Explorer 11.0 and 11.1: the layout of 10.0 under the 11.0 key; 11.1 adds one action.
#include <string_view>

#include "element/MMX10.h"

namespace quarn::shortcut::element {

class TMMX11Element : public TMMX10Element {
public:
  static constexpr std::string_view kClassName = "TMMX11Element";  // the name it registers under
  using TMMX10Element::TMMX10Element;
  int GetMmxHighVersion() const override { return 11; }
};

class TMMX111Element : public TMMX11Element {
public:
  static constexpr std::string_view kClassName = "TMMX111Element";  // the name it registers under
  using TMMX11Element::TMMX11Element;
  int GetMmxLowVersion() const override { return 1; }

protected:
  // The inherited actions, then "Reverse Lines".
  void GetShortCuts(const std::string& APath) override;
};

// Package start-up: adds TMMX11Element, then TMMX111Element, to the element registry.
void RegisterMMX11Elements(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
