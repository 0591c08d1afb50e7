#include "element/OSRegisteredHotKeys.h"

#include <cstdint>
#include <vector>

#include "core/ShortCutItem.h"
#include "platform/ScopeExit.h"
#include "platform/keys/ShortCutText.h"
#include "platform/keys/VirtualKeys.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

namespace {

// The probe's trial registration belongs to the calling thread.
constexpr platform::HWND kThreadWindow = 0;

}  // namespace

TOSRegisteredHotKeysElement::TOSRegisteredHotKeysElement(factory::IRepositoryFactoryPtr ARepositoryFactory,
                                                         TShortCutTextFunction AShortCutToText)
    : core::TShortCutList(std::move(ARepositoryFactory)), FShortCutToText(std::move(AShortCutToText)) {
  if (!FShortCutToText) FShortCutToText = [](platform::TShortCut s) { return platform::keys::ShortCutToText(s); };
}

void TOSRegisteredHotKeysElement::PopulateShortCuts() {
  const auto system = RepositoryFactory()->SystemRepository();
  // The atom is the identifier of every probe; an atom of our own keeps our trial registrations apart from
  // hot keys that other code in the process holds. A failed add gives 0, which still probes correctly.
  const std::uint16_t atom = system->GlobalAddAtom(GetName());
  platform::ScopeExit deleteAtom([&] { system->GlobalDeleteAtom(atom); });
  // Every examined combination in one exchange with the system, in the order the items are listed.
  std::vector<const platform::keys::TVirtualKeyDetail*> rows;
  std::vector<platform::hotkey::Combination> combinations;
  for (const platform::keys::TVirtualKeyDetail& row : platform::keys::TVirtualKeys) {
    if (!row.CheckedBy.Contains(platform::keys::TCheck::Elements)) continue;
    for (const std::uint32_t modifiers : platform::keys::TModifterCheckingOrder) {
      rows.push_back(&row);
      combinations.push_back({modifiers, row.Value});
    }
  }
  const std::vector<bool> registered =
      system->AreHotKeysRegisteredByTheOperatingSystem(kThreadWindow, atom, combinations);
  for (std::size_t i = 0; i < combinations.size(); ++i) {
    if (!registered[i]) continue;
    const platform::keys::TVirtualKeyDetail& row = *rows[i];
    const std::uint32_t modifiers = combinations[i].modifiers;
    const platform::TShortCut shortCut =
        system->ShortCut(row.Value, system->ModifiersToShiftState(static_cast<int>(modifiers)));
    std::string details = FShortCutToText(shortCut);
    if (platform::text::Trim(details).empty()) {
      // A key the platform cannot name still needs a readable caption: spell it with its constant.
      // Blanks the platform may have given are dropped rather than kept in front of the caption.
      details.clear();
      if (modifiers & platform::MOD_SHIFT) details += "Shift+";
      if (modifiers & platform::MOD_CONTROL) details += "Ctrl+";
      if (modifiers & platform::MOD_ALT) details += "Alt+";
      // Digit and letter rows carry no constant; their code is the character itself.
      details +=
          row.ConstantName.empty() ? std::string(1, static_cast<char>(row.Value)) : std::string(row.ConstantName);
    }
    Add(core::NewShortCut(std::move(details), shortCut, 0, std::string(row.Description)));
  }
}

void RegisterOSRegisteredHotKeysElement(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TOSRegisteredHotKeysElement>());
}

}  // namespace quarn::shortcut::element
