#pragma once
// How a key binding record is shown to the user: the rows under "Advance" of a looked-up binding, shared by
// the command line and the views.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ide/KeyboardServices.h"

namespace quarn::shortcut::view {

// An address of the 32-bit IDE: "$" and eight upper-case hexadecimal digits, "$0040A1B0".
std::string PointerText(std::uint32_t address);
// The handler: "$0040A1B0 (Code: $0040A1B0, Data: $02A81C40)".
std::string KeyProcText(const platform::ide::TKeyBindingProc& keyProc);
// The context address: "$00000000".
std::string ContextText(std::uint32_t context);
// Next and Reserved: eight hexadecimal digits, then the signed value: "$FFFFFFFF (-1)".
std::string IntegerText(std::int32_t value);

struct AttributeText {
  const char* attribute;
  std::string value;
};

// The four rows, in their order: KeyProc, Context, Next, Reserved.
std::array<AttributeText, 4> KeyBindingRows(const platform::ide::TKeyBindingRec& binding);

}  // namespace quarn::shortcut::view
