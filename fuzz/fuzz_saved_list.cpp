// Any bytes given to `vindra diff` as a saved list: it reads back the elements and items or refuses with one
// line naming the file, and the clash analysis takes whatever it read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/cli/CliContext.h"
#include "app/cli/SavedList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarn;
  try {
    auto sources = app::ParseSavedList(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    const shortcut::view::ClashAnalysis analysis(std::move(sources));
    (void)analysis;
  } catch (const app::CliError& e) {
    if (std::string_view(e.what()).find('\n') != std::string_view::npos) __builtin_trap();  // one line
  }
  return 0;
}
