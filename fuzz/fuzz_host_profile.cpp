// Any bytes given as a host profile: the loader either builds a host or refuses with its own error, and it does
// the same whether the keyboards are read at once or when first asked for.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ide/HostProfile.h"

namespace {

using namespace quarn::platform::ide;

// What the keyboards hold, walked as the repository would: each keyboard's name, then the key and handler of
// every binding its walks reach. Nullopt when the profile is refused, at load or at the first question.
std::optional<std::vector<std::string>> Walk(std::string_view text, KeyBindingsRead when) {
  try {
    HostProfile profile = ParseHostProfile(text, "fuzz.json", when);
    std::vector<std::string> seen;
    if (!profile.host->Keyboard) return seen;
    KeyboardServices& keyboard = *profile.host->Keyboard;
    for (const auto& name : keyboard.KeyboardNames()) {
      seen.push_back(name);
      for (const auto& binding : keyboard.Bindings(name)) {
        TKeyBindingRec rec;
        if (keyboard.LookupKeyBinding({binding.KeyCode}, rec, name)) {
          int steps = 0;
          do {
            seen.back() += ' ' + std::to_string(rec.KeyCode) + ':' + std::to_string(rec.KeyProc.Code);
            if (++steps > 100000) __builtin_trap();  // a link that loops
          } while (keyboard.GetNextBindingRec(rec));
        }
      }
    }
    return seen;
  } catch (const HostProfileError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (Walk(text, KeyBindingsRead::AtOnce) != Walk(text, KeyBindingsRead::WhenAsked)) __builtin_trap();
  return 0;
}
