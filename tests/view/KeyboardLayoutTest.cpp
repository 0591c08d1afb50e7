/*
 * Checks the keyboard drawings, ANSI and ISO, as plain data: the place of each cap, the virtual
 * keys they cover, and the names that select a layout. The expected keys come from the virtual key
 * table, so a change to its Matrix entries shows up here.
 */
#include "view/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/keys/VirtualKeys.h"

namespace quarn::shortcut::view {
namespace {

// The comparisons are strict, so caps that merely touch do not overlap: one from 0 to 4 and the
// next starting at 4 give 4 < 4, which is false.
bool Overlap(const KeyCap& a, const KeyCap& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::set<std::uint8_t> Examined() {
  std::set<std::uint8_t> keys;
  for (const auto& detail : platform::keys::TVirtualKeys) {
    // Only keys that the table marks for the Matrix check count as examined.
    if (detail.CheckedBy.Contains(platform::keys::TCheck::Matrix)) keys.insert(detail.Value);
  }
  return keys;
}

TEST(KeyboardLayoutTest, CapsStayInTheDrawingAndNeverOverlap) {
  for (const KeyboardLayout layout : {KeyboardLayout::Ansi, KeyboardLayout::Iso}) {
    const auto caps = KeyCaps(layout);
    for (std::size_t i = 0; i < caps.size(); ++i) {
      SCOPED_TRACE(std::string(caps[i].label));
      EXPECT_GE(caps[i].x, 0);
      EXPECT_LE(caps[i].x + caps[i].width, kKeyboardWidth);
      EXPECT_LE(caps[i].y + caps[i].height, kKeyboardHeight);
      // Starting after i compares each pair once and never a cap with itself.
      for (std::size_t j = i + 1; j < caps.size(); ++j) EXPECT_FALSE(Overlap(caps[i], caps[j])) << caps[j].label;
    }
  }
}

// Every examined key a full-size keyboard has is on both drawings; what the drawings add beyond the examined
// keys are the modifiers, locks, Windows and menu keys and, on ISO only, the extra key beside the left Shift.
TEST(KeyboardLayoutTest, BothLayoutsCarryTheExaminedKeysOfAFullSizeKeyboard) {
  const std::set<std::uint8_t> examined = Examined();
  const std::set<std::uint8_t> notOnAKeyboard = {0x0C, 0x29, 0x2A, 0x2B, 0x2F, 0x6C, 0x1C,  // Clear ... Convert
                                                 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81, 0x82,
                                                 0x83, 0x84, 0x85, 0x86, 0x87};
  const std::set<std::uint8_t> extraOnAnsi = {0x10, 0x11, 0x12, 0x13, 0x14, 0x5B, 0x5C, 0x5D, 0x90, 0x91};
  for (const KeyboardLayout layout : {KeyboardLayout::Ansi, KeyboardLayout::Iso}) {
    // Sets, so that a virtual key drawn on several caps counts once.
    std::set<std::uint8_t> drawn, notExamined;
    for (const KeyCap& cap : KeyCaps(layout)) {
      drawn.insert(cap.virtualKey);
      if (!examined.contains(cap.virtualKey)) notExamined.insert(cap.virtualKey);
    }
    for (std::uint8_t key : examined) {
      // Works in both directions: an examined key must be drawn unless it is listed as absent, and
      // a listed one must not be drawn.
      EXPECT_EQ(drawn.contains(key), !notOnAKeyboard.contains(key)) << std::hex << int(key);
    }
    std::set<std::uint8_t> expectedExtra = extraOnAnsi;
    if (layout == KeyboardLayout::Iso) expectedExtra.insert(0xE2);
    EXPECT_EQ(notExamined, expectedExtra);
  }
}

TEST(KeyboardLayoutTest, LayoutsByName) {
  EXPECT_EQ(KeyboardLayoutFromName("ansi"), KeyboardLayout::Ansi);
  EXPECT_EQ(KeyboardLayoutFromName("iso"), KeyboardLayout::Iso);
  // The names are matched exactly, in lower case; anything else gives no layout rather than a
  // default.
  EXPECT_EQ(KeyboardLayoutFromName("ISO"), std::nullopt);
  EXPECT_EQ(KeyboardLayoutFromName(""), std::nullopt);
}

}  // namespace
}  // namespace quarn::shortcut::view
