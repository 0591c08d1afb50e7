#pragma once
// Simple Unicode case folding of one code point, from the system's Unicode tables (text/posix: ICU,
// text/windows: the system's own mapping).
namespace quarn::platform::text {

char32_t FoldCodePoint(char32_t cp);

}  // namespace quarn::platform::text
