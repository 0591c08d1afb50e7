/*
 * Folds a code point with ICU's default simple mapping, one character to one.
 */
#include "platform/text/CaseFolding.h"

#include <unicode/uchar.h>

namespace quarn::platform::text {

char32_t FoldCodePoint(char32_t cp) {
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT));
}

}  // namespace quarn::platform::text
