/*
 * Formats the fields of a key binding record as fixed-width hexadecimal text and pairs them with
 * their names.
 */
#include "view/KeyBindingText.h"

#include "platform/text/Text.h"

namespace quarn::shortcut::view {

using platform::text::Format;

std::string PointerText(std::uint32_t address) { return Format("$%08X", address); }

std::string KeyProcText(const platform::ide::TKeyBindingProc& keyProc) {
  return PointerText(keyProc.Code) + " (Code: " + PointerText(keyProc.Code) + ", Data: " + PointerText(keyProc.Data) +
         ")";
}

std::string ContextText(std::uint32_t context) { return PointerText(context); }

// The cast gives %X the unsigned bit pattern while %d shows the sign, so -1 becomes "$FFFFFFFF
// (-1)".
std::string IntegerText(std::int32_t value) { return Format("$%08X (%d)", static_cast<std::uint32_t>(value), value); }

std::array<AttributeText, 4> KeyBindingRows(const platform::ide::TKeyBindingRec& binding) {
  // The attribute names are string literals, so the rows stay valid after the binding is gone.
  return {{{"KeyProc", KeyProcText(binding.KeyProc)},
           {"Context", ContextText(binding.Context)},
           {"Next", IntegerText(binding.Next)},
           {"Reserved", IntegerText(binding.Reserved)}}};
}

}  // namespace quarn::shortcut::view
