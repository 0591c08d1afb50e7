#include "view/KeyBindingText.h"

#include "platform/text/Text.h"

namespace quarn::shortcut::view {

using platform::text::Format;

std::string PointerText(std::uint32_t AAddress) { return Format("$%08X", AAddress); }

std::string KeyProcText(const platform::ide::TKeyBindingProc& AKeyProc) {
  return PointerText(AKeyProc.Code) + " (Code: " + PointerText(AKeyProc.Code) + ", Data: " +
         PointerText(AKeyProc.Data) + ")";
}

std::string ContextText(std::uint32_t AContext) { return PointerText(AContext); }

std::string IntegerText(std::int32_t AValue) {
  return Format("$%08X (%d)", static_cast<std::uint32_t>(AValue), AValue);
}

std::array<TAttributeText, 4> KeyBindingRows(const platform::ide::TKeyBindingRec& ABinding) {
  return {{{"KeyProc", KeyProcText(ABinding.KeyProc)},
           {"Context", ContextText(ABinding.Context)},
           {"Next", IntegerText(ABinding.Next)},
           {"Reserved", IntegerText(ABinding.Reserved)}}};
}

}  // namespace quarn::shortcut::view
