#pragma once
// Windows error codes that the stand-ins leave in the thread's last error.
#include <cstdint>

namespace quarn::platform {

inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_NO_MORE_FILES = 18;
inline constexpr std::uint32_t ERROR_BAD_LENGTH = 24;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
inline constexpr std::uint32_t ERROR_HOTKEY_NOT_REGISTERED = 1419;

}  // namespace quarn::platform
