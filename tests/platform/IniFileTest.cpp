#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ini/IniFile.h"
#include "platform/text/Text.h"

namespace quarn::platform::ini {
namespace {

namespace text = quarn::platform::text;

struct Lookup {
  const char* section;
  const char* ident;
  std::optional<std::string> value;
};

void ExpectLookups(const IniFile& ini, std::initializer_list<Lookup> lookups) {
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(std::string("[") + l.section + "] " + l.ident);
    const auto found = ini.Find(l.section, l.ident);
    EXPECT_EQ(found.has_value(), l.value.has_value());
    if (found && l.value) {
      EXPECT_EQ(*found, *l.value);
    }
    EXPECT_EQ(ini.Exists(l.section, l.ident), l.value.has_value());
    EXPECT_EQ(ini.ReadString(l.section, l.ident, "<default>"), l.value.value_or("<default>"));
  }
}

TEST(IniFileTest, ReadingRules) {
  const IniFile ini = IniFile::FromUtf8(
      "orphan=before any section\n"
      "; a comment\n"
      "[General]\n"
      "   Key1   =   value one   \n"
      "key1=second occurrence\n"
      "a line without equals sign\n"
      "Empty=\n"
      "=nameless\n"
      "a = b = c\n"
      "  ;commented=1\n"
      "quoted=\"  kept as written  \"\n"
      "\t[  Spaced Section  ]\t\n"
      "x=1\n"
      "[general]\n"
      "Key2=added by the repeated section\n"
      "KEY1=third occurrence\n"
      "[\xC3\x84rger]\n"  // [Ärger]
      "Gr\xC3\xB6\xC3\x9F"
      "e=gro\xC3\x9F\n"  // Größe=groß
      "[empty]\n"
      "[broken\n"
      "y=2\n"
      "[]\n"
      "z=in the nameless section\n");
  ExpectLookups(
      ini, {
               {"General", "Key1", "value one"},
               {"GENERAL", "kEY1", "value one"},
               {"general", "Key2", std::nullopt},  // a repeated section is never read: its first occurrence answers
               {"General", "a line without equals sign", std::nullopt},
               {"General", "Empty", ""},
               {"General", "", "nameless"},
               {"General", "a", "b = c"},
               {"General", ";commented", std::nullopt},
               {"General", "quoted", "\"  kept as written  \""},
               {"spaced section", "x", "1"},
               {"General", "x", std::nullopt},
               {"", "orphan", std::nullopt},
               {"General", "orphan", std::nullopt},
               {"\xC3\xA4RGER",
                "GR\xC3\x96\xC3\x9F"
                "E",
                "gro\xC3\x9F"},  // ärger / GRÖßE
               {"empty", "y", "2"},
               {"broken", "y", std::nullopt},
               {"", "z", "in the nameless section"},
               {"missing", "x", std::nullopt},
           });
  EXPECT_EQ(ini.SectionCount(), 5u);  // General, Spaced Section, Ärger, empty, and ""
}

TEST(IniFileTest, LineEndings) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"CR LF", "[s]\r\na=1\r\nb=2\r\n"},
      {"LF", "[s]\na=1\nb=2\n"},
      {"lone CR", "[s]\ra=1\rb=2\r"},
      {"mixed, no final line end", "[s]\r\na=1\rb=2"},
      {"blank lines and trailing blanks", "\n\n  [s]  \r\n\r\n\ta=1\t\r\n   \r\nb=2   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IniFile ini = IniFile::FromBytes(c.text);
    ExpectLookups(ini, {{"s", "a", "1"}, {"s", "b", "2"}});
    EXPECT_EQ(ini.KeyCount(), 2u);
  }
}

TEST(IniFileTest, DecodesByByteOrderMarkElseWindows1252) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::u16string text = u"[Gr\u00FC\u00DFe]\r\nKey=\u20AC \u4E2D\r\n";  // [Grüße] Key=€ 中
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char16_t u : text) {
    le += static_cast<char>(u & 0xFF), le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
  }
  const Case cases[] = {
      {"UTF-8 with BOM",
       "\xEF\xBB\xBF[Gr\xC3\xBC\xC3\x9F"
       "e]\r\nKey=\xE2\x82\xAC \xE4\xB8\xAD\r\n"},
      {"UTF-16LE with BOM", le},
      {"UTF-16BE with BOM", be},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectLookups(IniFile::FromBytes(c.bytes), {{"GR\xC3\x9C\xC3\x9F"
                                                 "E",
                                                 "key", "\xE2\x82\xAC \xE4\xB8\xAD"}});
  }

  // Without a BOM the bytes are Windows-1252, even when they happen to be valid UTF-8.
  ExpectLookups(IniFile::FromBytes("[Caf\xE9]\nPrice=\x80 5\nText=\xC3\xA9\n"),
                {{"CAF\xC3\x89", "price", "\xE2\x82\xAC 5"}, {"caf\xC3\xA9", "Text", "\xC3\x83\xC2\xA9"}});

  EXPECT_EQ(DecodeIniText("\xEF\xBB\xBFok\xFF"), "ok\xEF\xBF\xBD");  // damaged UTF-8
  EXPECT_EQ(DecodeIniText(std::string("\xFF\xFE"
                                      "a\0"
                                      "b",
                                      5)),
            "a\xEF\xBF\xBD");  // odd trailing byte
  EXPECT_EQ(DecodeIniText(""), "");
  std::string every;  // every byte, in runs long and short, decodes as the shared Windows-1252 table does
  for (int b = 1; b < 256; ++b) every += std::string(static_cast<std::size_t>(b % 11), static_cast<char>(b));
  EXPECT_EQ(DecodeIniText(every), text::Cp1252ToUtf8(every));
}

TEST(IniFileTest, ManyKeysAndSectionsAllAnswer) {
  std::string text;
  for (int s = 0; s < 3000; ++s) {
    text += "[Section" + std::to_string(s) + "]\n";
    for (int k = 0; k < 10; ++k) text += "Key" + std::to_string(k) + "=" + std::to_string(s * 10 + k) + "\n";
  }
  const IniFile ini = IniFile::FromBytes(text);
  EXPECT_EQ(ini.SectionCount(), 3000u);
  EXPECT_EQ(ini.KeyCount(), 30000u);
  for (int s = 0; s < 3000; ++s) {
    for (int k = 0; k < 10; ++k) {
      const std::string value = ini.ReadString("SECTION" + std::to_string(s), "key" + std::to_string(k), "");
      ASSERT_EQ(value, std::to_string(s * 10 + k)) << s << "/" << k;
    }
  }
  EXPECT_FALSE(ini.Exists("Section3000", "Key0"));
  EXPECT_FALSE(ini.Exists("Section0", "Key10"));
}

TEST(IniFileTest, LoadReplacesAndClearEmpties) {
  IniFile ini = IniFile::FromBytes("[a]\nx=1\n");
  ini.Load("[b]\ny=2\n");
  ExpectLookups(ini, {{"a", "x", std::nullopt}, {"b", "y", "2"}});
  IniFile moved = std::move(ini);
  ExpectLookups(moved, {{"b", "y", "2"}});
  moved.Clear();
  ExpectLookups(moved, {{"b", "y", std::nullopt}});
  EXPECT_EQ(moved.KeyCount(), 0u);
  ExpectLookups(IniFile(), {{"", "", std::nullopt}});
}

}  // namespace
}  // namespace quarn::platform::ini
