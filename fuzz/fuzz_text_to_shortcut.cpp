// Any text into the shortcut-text parser: it must not fail, and whatever value it finds must come back
// from its own display text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/keys/ShortCutText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarn::platform::keys;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quarn::platform::TShortCut value = TextToShortCut(text);
  if (value != 0) {
    const std::string shown = ShortCutToText(value);
    if (shown.empty() || TextToShortCut(shown) != value) std::abort();
  }
  return 0;
}
