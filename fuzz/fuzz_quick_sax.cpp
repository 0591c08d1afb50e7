// Any bytes as JSON: where the quick reader reads them through, the library accepts them with the same events;
// where it leaves them to the library, its events so far begin the library's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/json/QuickSax.h"
#include "support/JsonEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarn::platform::json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quarn::test::JsonEvents quick, library;
  const QuickSaxResult result = QuickSaxParse(text, quick);
  const bool accepted = nlohmann::json::sax_parse(text.begin(), text.end(), &library);
  if (result == QuickSaxResult::Done && (!accepted || quick.events != library.events)) __builtin_trap();
  if (result != QuickSaxResult::Done && !quick.Begins(library)) __builtin_trap();
  return 0;
}
