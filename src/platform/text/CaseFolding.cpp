#include "platform/text/CaseFolding.h"

#include <algorithm>
#include <iterator>

namespace quarn::platform::text {
namespace {

struct Folding {
  char32_t from;
  char32_t to;
};

// ICU's simple folding, as a table so that neither build needs ICU at run time (a system's own lower case
// differs for characters such as the Kelvin sign): tools/case-folding/make-table.cpp writes it.
constexpr Folding kFoldings[] = {
#include "platform/text/CaseFoldingTable.inc"
};

}  // namespace

char32_t FoldCodePoint(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
  const auto it = std::lower_bound(std::begin(kFoldings), std::end(kFoldings), cp,
                                   [](const Folding& f, char32_t c) { return f.from < c; });
  return it != std::end(kFoldings) && it->from == cp ? it->to : cp;
}

}  // namespace quarn::platform::text
