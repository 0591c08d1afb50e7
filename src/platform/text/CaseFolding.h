#pragma once
// Simple Unicode case folding of one code point, from a table made once from ICU (both builds fold alike).
namespace quarn::platform::text {

char32_t FoldCodePoint(char32_t cp);

}  // namespace quarn::platform::text
