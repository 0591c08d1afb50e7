/*
 * Checks a table that hands out 16-bit numbers for names and counts how often each name was added.
 * Add() and Delete() move the count, Find() and Name() look in the two directions, and failures
 * are reported through a zero or false result and, where checked, GetLastError(). Each test makes
 * its own table, but the last error is outside it, so it is cleared before the call under test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/AtomTable.h"
#include "platform/Environment.h"

namespace quarn::platform {
namespace {

TEST(AtomTableTest, NamesWithoutCaseShareOneCountedAtom) {
  AtomTable table;
  const std::uint16_t atom = table.Add("OS Registered Hot Keys");
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(table.Add("os registered HOT KEYS"), atom);
  EXPECT_EQ(table.Add("\xC3\x84rger"), table.Add("\xC3\xA4RGER"));  // Ärger, folded beyond ASCII
  EXPECT_EQ(table.RefCount(atom), 2u);
  EXPECT_EQ(table.Find("OS REGISTERED HOT KEYS"), atom);
  EXPECT_EQ(table.Name(atom), "OS Registered Hot Keys");  // the spelling of the first Add

  EXPECT_TRUE(table.Delete(atom));
  EXPECT_EQ(table.RefCount(atom), 1u);
  EXPECT_TRUE(table.Delete(atom));
  EXPECT_EQ(table.Find("OS Registered Hot Keys"), 0);

  SetLastError(0);
  EXPECT_FALSE(table.Delete(atom));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(AtomTableTest, ADeletedAtomIsNotHandedOutAgainAtOnce) {
  // A caller that deletes its atom twice must not free somebody else's.
  AtomTable table;
  const std::uint16_t first = table.Add("first");
  ASSERT_TRUE(table.Delete(first));
  const std::uint16_t second = table.Add("second");
  EXPECT_NE(second, first);
  EXPECT_FALSE(table.Delete(first));
  EXPECT_EQ(table.RefCount(second), 1u);
}

TEST(AtomTableTest, IntegerAtomsAndInvalidNames) {
  AtomTable table;
  struct Case {
    std::string name;
    std::uint16_t expected;
  };
  // 49151 is 0xBFFF, the last integer atom; 49152 is 0xC000, where atoms for names begin, so it is
  // refused. 256 characters are one too many.
  const Case cases[] = {{"#123", 123}, {"#49151", 0xBFFF},        {"#0", 0}, {"#49152", 0}, {"#99999999999", 0},
                        {"", 0},       {std::string(256, 'x'), 0}};
  for (const Case& c : cases) EXPECT_EQ(table.Add(c.name), c.expected) << c.name.substr(0, 20);
  EXPECT_GE(table.Add("#12a"), 0xC000);  // not a number: an ordinary name
  EXPECT_GE(table.Add(std::string(255, 'x')), 0xC000);
  EXPECT_TRUE(table.Delete(123));  // integer atoms are not counted
  EXPECT_EQ(table.Name(123), "#123");
  // The two are "#12a" and the 255 letters; integer atoms take no room.
  EXPECT_EQ(table.Size(), 2u);
}

TEST(AtomTableTest, AFullTableRefusesNewNames) {
  AtomTable table;
  // 0x4000 names fill 0xC000 to 0xFFFF.
  for (int i = 0; i < 0x4000; ++i) ASSERT_NE(table.Add("atom " + std::to_string(i)), 0) << i;
  SetLastError(0);
  EXPECT_EQ(table.Add("one too many"), 0);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_NE(table.Add("atom 7"), 0);  // an existing name still counts up
}

}  // namespace
}  // namespace quarn::platform
