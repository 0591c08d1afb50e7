// Any bytes given as a host profile: the loader either builds a host or refuses with its own error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ide/HostProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarn::platform::ide;
  try {
    HostProfile profile = ParseHostProfile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    // Walk what was built, as the repository would.
    if (profile.host->Keyboard) {
      for (const auto& name : profile.host->Keyboard->KeyboardNames()) {
        for (const auto& binding : profile.host->Keyboard->Bindings(name)) {
          TKeyBindingRec rec;
          if (profile.host->Keyboard->LookupKeyBinding({binding.KeyCode}, rec, name)) {
            int steps = 0;
            while (profile.host->Keyboard->GetNextBindingRec(rec)) {
              if (++steps > 100000) __builtin_trap();  // a link that loops
            }
          }
        }
      }
    }
  } catch (const HostProfileError&) {
  }
  return 0;
}
