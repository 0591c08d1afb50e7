#pragma once
// <windows.h> as the Windows backends include it: without the min/max macros and the rarely used parts. The
// backends call the wide (W) functions by name, so nothing depends on UNICODE being defined. Its macros take the
// names of constants of ours (REG_SZ, MOD_ALT, ERROR_SUCCESS, ...): a backend includes it after every header
// of the project, and no header includes it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace quarn::platform::windows {

// UTF-8 to the UTF-16 the wide functions take, and back; ill-formed input becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace quarn::platform::windows
