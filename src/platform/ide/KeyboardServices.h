#pragma once
// The IDE keyboard services: the key bindings of the active keyboard, in stack order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace quarn::platform::ide {

// A method reference: code and object addresses (the IDE is a 32-bit process).
struct TKeyBindingProc {
  std::uint32_t Code = 0;
  std::uint32_t Data = 0;
};

struct TKeyBindingRec {
  TShortCut KeyCode = 0;
  TKeyBindingProc KeyProc;
  std::uint32_t Context = 0;
  std::int32_t Next = 0;
  std::int32_t Reserved = 0;
};

class IOTAKeyboardServices {
public:
  virtual ~IOTAKeyboardServices() = default;
  // The first (topmost) binding of the key sequence in the named keyboard ("" for the active one).
  virtual bool LookupKeyBinding(const std::vector<TShortCut>& Keys, TKeyBindingRec& BindingRec,
                                const std::string& KeyboardName) = 0;
  // Advances to the next binding of the same key; false when there is none.
  virtual bool GetNextBindingRec(TKeyBindingRec& BindingRec) = 0;
};

using IOTAKeyboardServicesPtr = std::shared_ptr<IOTAKeyboardServices>;

}  // namespace quarn::platform::ide
