#pragma once
// The fixed list of keyboard keys that the hot-key element probes and the key allocation matrix writes,
// and the order in which the eight modifier combinations are examined.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace quarn::platform::keys {

// The consumers that may examine a key.
enum class TCheck : std::uint8_t { Elements = 0, Matrix = 1 };

// A set of TCheck held as a bit set: bit 0 Elements, bit 1 Matrix.
class TChecks {
public:
  constexpr TChecks() = default;
  constexpr TChecks(std::initializer_list<TCheck> checks) {
    for (TCheck c : checks) bits_ |= Bit(c);
  }
  constexpr bool Contains(TCheck c) const { return (bits_ & Bit(c)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint8_t Bits() const { return bits_; }
  constexpr bool operator==(const TChecks&) const = default;

private:
  static constexpr std::uint8_t Bit(TCheck c) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(c)); }
  std::uint8_t bits_ = 0;
};

// One row of the key table. The texts are literals with static storage, so a row is a plain value.
struct TVirtualKeyDetail {
  std::uint8_t Value = 0;  // the Windows virtual-key code, 0x01 to 0xFE
  std::string_view ConstantName;  // e.g. "VK_BACK"; empty for digits, letters and codes Windows leaves unnamed
  std::string_view Description;  // short English description; shown to users for checked rows
  TChecks CheckedBy;
};

inline constexpr std::size_t VirtualKeyCount = 257;

// Every code from 0x01 to 0xFE in ascending order; 0x15 has three rows and 0x19 two, one per Windows name.
// Consumers walk all rows and filter on CheckedBy; they never look a row up by code.
extern const std::array<TVirtualKeyDetail, VirtualKeyCount> TVirtualKeys;

// Hot-key modifier encoding (1 Alt, 2 Ctrl, 4 Shift): Shift varies fastest, then Ctrl, then Alt.
inline constexpr std::array<std::uint32_t, 8> TModifterCheckingOrder = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace quarn::platform::keys
