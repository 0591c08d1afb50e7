/*
 * Checks the text shown for a key binding record and for its numbers: eight hexadecimal digits
 * after a dollar sign, with the signed decimal value added for integers.
 */
#include "view/KeyBindingText.h"

#include <gtest/gtest.h>

namespace quarn::shortcut::view {
namespace {

TEST(KeyBindingTextTest, RowsOfABinding) {
  platform::ide::TKeyBindingRec rec;
  rec.KeyCode = 0x404B;
  rec.KeyProc = {0x2001A2B0, 0x0A81C04F};
  rec.Context = 0;
  // As a 32-bit two's complement number -1 has all bits set, hence $FFFFFFFF beside the decimal
  // -1.
  rec.Next = -1;
  rec.Reserved = 0x7FFFFFFF;
  const auto rows = KeyBindingRows(rec);
  EXPECT_STREQ(rows[0].attribute, "KeyProc");
  EXPECT_EQ(rows[0].value, "$2001A2B0 (Code: $2001A2B0, Data: $0A81C04F)");
  EXPECT_STREQ(rows[1].attribute, "Context");
  EXPECT_EQ(rows[1].value, "$00000000");
  EXPECT_STREQ(rows[2].attribute, "Next");
  EXPECT_EQ(rows[2].value, "$FFFFFFFF (-1)");
  EXPECT_STREQ(rows[3].attribute, "Reserved");
  EXPECT_EQ(rows[3].value, "$7FFFFFFF (2147483647)");
}

TEST(KeyBindingTextTest, NumbersAtTheEdges) {
  EXPECT_EQ(IntegerText(0), "$00000000 (0)");
  EXPECT_EQ(IntegerText(255), "$000000FF (255)");
  // The smallest value has no positive counterpart in 32 bits, so negating it to print it would
  // overflow.
  EXPECT_EQ(IntegerText(INT32_MIN), "$80000000 (-2147483648)");
  EXPECT_EQ(ContextText(0xFFFFFFFF), "$FFFFFFFF");
  EXPECT_EQ(PointerText(0xABC), "$00000ABC");
}

}  // namespace
}  // namespace quarn::shortcut::view
