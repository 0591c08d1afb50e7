#pragma once
// Plain value types of the Windows platform that cross the repository interfaces, with their Windows layout
// and names so that code above reads like the code it mirrors.
#include <cstdint>
#include <string>

namespace quarn::platform {

// Virtual-key code in the low byte; 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 means none.
using TShortCut = std::uint16_t;

enum class ShiftFlag : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

// The component library's shift-state set, reduced to the three members the system uses.
class TShiftState {
public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<ShiftFlag> flags) {
    for (ShiftFlag f : flags) bits_ |= static_cast<std::uint8_t>(f);
  }
  constexpr bool Contains(ShiftFlag f) const { return (bits_ & static_cast<std::uint8_t>(f)) != 0; }
  constexpr TShiftState& Include(ShiftFlag f) {
    bits_ |= static_cast<std::uint8_t>(f);
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TShiftState&) const = default;

private:
  std::uint8_t bits_ = 0;
};

inline constexpr std::uint32_t MOD_ALT = 1;
inline constexpr std::uint32_t MOD_CONTROL = 2;
inline constexpr std::uint32_t MOD_SHIFT = 4;
inline constexpr std::uint32_t MOD_WIN = 8;

// The fixed version record of a version resource: thirteen 32-bit fields in the Windows order.
struct tagVS_FIXEDFILEINFO {
  std::uint32_t dwSignature = 0;
  std::uint32_t dwStrucVersion = 0;
  std::uint32_t dwFileVersionMS = 0;
  std::uint32_t dwFileVersionLS = 0;
  std::uint32_t dwProductVersionMS = 0;
  std::uint32_t dwProductVersionLS = 0;
  std::uint32_t dwFileFlagsMask = 0;
  std::uint32_t dwFileFlags = 0;
  std::uint32_t dwFileOS = 0;
  std::uint32_t dwFileType = 0;
  std::uint32_t dwFileSubtype = 0;
  std::uint32_t dwFileDateMS = 0;
  std::uint32_t dwFileDateLS = 0;
  bool operator==(const tagVS_FIXEDFILEINFO&) const = default;
};
static_assert(sizeof(tagVS_FIXEDFILEINFO) == 52);

// The tool-help module record, with the fields the system reads; names in UTF-8.
struct tagMODULEENTRY32W {
  std::uint32_t dwSize = 0;
  std::uint32_t th32ProcessID = 0;
  std::uint32_t modBaseAddr = 0;  // the IDE is a 32-bit process: addresses are 32-bit
  std::uint32_t modBaseSize = 0;
  std::string szModule;  // file name, at most 255 characters
  std::string szExePath;  // full path, at most 259 characters
};

inline constexpr std::uint32_t TH32CS_SNAPMODULE = 8;

using HWND = std::uintptr_t;
using NativeUInt = std::uintptr_t;
inline constexpr NativeUInt INVALID_HANDLE_VALUE = static_cast<NativeUInt>(-1);

// Registry access masks.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_READ = 0x00020019;
inline constexpr std::uint32_t KEY_WRITE = 0x00020006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0x000F003F;

inline constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001;

// Registry value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_LINK = 6;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

inline constexpr int SW_SHOWNORMAL = 1;

}  // namespace quarn::platform
