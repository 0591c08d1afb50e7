/*
 * Reads the text of a regedit export into a Hive. ImportRegedit turns the bytes into UTF-8, checks
 * the header, then feeds the lines one by one to RegeditParser. A [key] line sets the current key
 * or starts skipping, and the values after it reach the hive through Store. A hex list can run
 * over several lines, so its type, name and bytes wait in the parser until Finish; Done must
 * therefore follow the last line. A syntax error throws RegistryFileError, and what earlier lines
 * changed stays in the hive.
 */
#include <array>

#include "platform/WinTypes.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryParsing.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
using namespace parsing;

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";

enum class Root { CurrentUser, Other, Unknown };

// The two failing cases differ: Other is a real root whose keys are skipped with a warning, while
// Unknown stops the import. An empty name, as in "[\A]", is Unknown.
Root RootOf(std::string_view name) {
  if (text::SameTextAscii(name, "HKEY_CURRENT_USER") || text::SameTextAscii(name, "HKCU")) return Root::CurrentUser;
  // The size must match the list: a larger one would add empty names, and an empty root would then
  // pass as Other.
  static constexpr std::array<std::string_view, 13> kOthers = {"HKEY_LOCAL_MACHINE",
                                                               "HKLM",
                                                               "HKEY_CLASSES_ROOT",
                                                               "HKCR",
                                                               "HKEY_USERS",
                                                               "HKU",
                                                               "HKEY_CURRENT_CONFIG",
                                                               "HKCC",
                                                               "HKEY_PERFORMANCE_DATA",
                                                               "HKEY_DYN_DATA",
                                                               "HKEY_PERFORMANCE_TEXT",
                                                               "HKEY_PERFORMANCE_NLSTEXT",
                                                               "HKEY_CURRENT_USER_LOCAL_SETTINGS"};
  for (std::string_view other : kOthers) {
    if (text::SameTextAscii(name, other)) return Root::Other;
  }
  return Root::Unknown;
}

// Holds references to the file name and the hive, so both must outlive it. One parser serves one
// file, since the line count, the current key and the result are not reset.
class RegeditParser {
public:
  RegeditParser(const std::string& name, Hive& hive, bool ansi) : name_(name), hive_(hive), ansi_(ansi) {
    result_.format = ansi ? FileFormat::Regedit4 : FileFormat::Regedit5;
  }

  void Line(std::string_view raw) {
    ++line_;
    std::string_view line = TrimBlanksLeft(StripCr(raw));
    if (line_ == 1) return;  // the header, checked before
    if (pending_) {
      if (line.empty()) {
        Finish();  // a list that ends in "\" before a blank line ends there
        return;
      }
      // A comment between two lines of a hex list does not end the list.
      if (line[0] == ';') return;
      HexLine(line);
      return;
    }
    if (line.empty() || line[0] == ';') return;
    switch (line[0]) {
      // KeyLine wants "]" as the last character, so trailing blanks must go first.
      case '[': KeyLine(TrimBlanksRight(line)); return;
      case '"':
      case '@': ValueLine(line); return;
      default: Fail("unexpected text (expected a [key], a \"value\"=, @= or a ; comment)");
    }
  }

  ImportResult Done() {
    if (pending_) Finish();
    return result_;
  }

  // The root the first skipped key stood under, as written; empty when none was skipped.
  const std::string& FirstForeignRoot() const { return firstForeignRoot_; }

private:
  [[noreturn]] void Fail(const std::string& message) const { throw RegistryFileError(name_, line_, message); }

  void KeyLine(std::string_view line) {
    // regedit does not escape "]" in key names: the name runs to the last one on the line.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos || close + 1 != line.size()) Fail("key name without its closing ']'");
    std::string_view path = line.substr(1, close - 1);
    // "[-HKEY_CURRENT_USER\A]" deletes the key A: the "-" stands before the root, so it has to go
    // before the root is looked up.
    const bool deletion = StartsWith(path, "-");
    if (deletion) path.remove_prefix(1);
    const std::size_t slash = path.find('\\');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view below = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Counts skipped and deleted keys too; ImportRegedit compares it with skippedKeys to tell
    // "all" from "some".
    ++result_.keys;
    key_ = kNone;
    switch (RootOf(rootName)) {
      case Root::Unknown:
        Fail("unknown root key '" + std::string(rootName) + "' (expected HKEY_CURRENT_USER or another HKEY_ root)");
      case Root::Other:
        // The test sees the count before the increment, so just the first foreign root is kept. A
        // deletion under a foreign root also ends here and leaves the hive alone.
        if (result_.skippedKeys++ == 0) firstForeignRoot_ = rootName;
        skipping_ = true;
        return;
      case Root::CurrentUser: break;
    }
    if (PathDepth(below) > kMaxKeyDepth) Fail(kTooDeep);
    skipping_ = deletion;
    if (deletion) {
      // Deleting a key that is not there is no error and is not counted.
      const KeyId gone = hive_.FindPath(below);
      if (gone != kNone) {
        hive_.DeleteKey(gone);
        ++result_.deletions;
      }
      return;
    }
    key_ = hive_.CreatePath(below);
    if (key_ == kNone) Fail("cannot create this key");
  }

  // regedit escapes "\" and '"' (and Wine's a line break); any other backslash is kept as written.
  std::size_t Unquote(std::string_view s, std::size_t pos, std::string& out) {
    out.clear();
    while (pos < s.size()) {
      const char c = s[pos];
      // Returns the position after the closing quote: for "a\\b" read from 1, `out` gets a\b and
      // the result is 6. Without a closing quote the result is npos.
      if (c == '"') return pos + 1;
      if (c == '\\' && pos + 1 < s.size() && (s[pos + 1] == '\\' || s[pos + 1] == '"')) {
        out += s[pos + 1];
        // Both characters are consumed, so the second backslash cannot start another escape:
        // C:\\new gives C:\new, not a line break.
        pos += 2;
        continue;
      }
      // Wine's regedit writes a line break inside a string as \n or \r, and reads them back as such.
      if (c == '\\' && pos + 1 < s.size() && (s[pos + 1] == 'n' || s[pos + 1] == 'r')) {
        out += s[pos + 1] == 'n' ? '\n' : '\r';
        pos += 2;
        continue;
      }
      out += c;
      ++pos;
    }
    return std::string_view::npos;
  }

  void ValueLine(std::string_view line) {
    std::size_t pos = 1;
    if (line[0] == '"') {
      pos = Unquote(line, 1, name_buf_);
      if (pos == std::string_view::npos) Fail("value name without its closing '\"'");
    } else {
      name_buf_.clear();
    }
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos == line.size() || line[pos] != '=') Fail("expected '=' after the value name");
    const std::string_view data = TrimBlanksLeft(line.substr(pos + 1));
    // key_ is also kNone under a skipped key, where values are allowed, hence the second test.
    if (key_ == kNone && !skipping_) Fail("value before the first [key] line");

    if (data == "-" || (StartsWith(data, "-") && TrimBlanksLeft(data.substr(1)).empty())) {
      if (!skipping_ && hive_.DeleteValue(key_, name_buf_)) ++result_.deletions;
      return;
    }
    if (StartsWith(data, "\"")) {
      const std::size_t end = Unquote(data, 1, text_);
      if (end == std::string_view::npos) Fail("string without its closing '\"'");
      if (!TrimBlanksLeft(data.substr(end)).empty()) Fail("unexpected text after the closing '\"'");
      units_ = text::Utf8ToUtf16(text_);
      // The stored data includes the terminating null: "ab" becomes three UTF-16 units, 6 bytes,
      // and an empty string 2 bytes.
      units_ += u'\0';
      Store(REG_SZ, AsBytes(units_));
      return;
    }
    if (StartsWith(data, "dword:")) {
      std::uint32_t v;
      const std::size_t n = ParseHexNumber(data.substr(6), v);
      if (n == 0 || !TrimBlanksLeft(data.substr(6 + n)).empty()) Fail("bad dword, expected 8 hex digits");
      Store(REG_DWORD, {reinterpret_cast<const std::uint8_t*>(&v), 4});
      return;
    }
    if (StartsWith(data, "hex:") || StartsWith(data, "hex(")) {
      std::uint32_t type = REG_BINARY;
      std::size_t skip = 4;
      if (data[3] == '(') {
        // The type is itself hexadecimal, so hex(b): means type 11. For "hex(2):" n is 1 and skip
        // is 7, the first character of the list.
        const std::size_t n = ParseHexNumber(data.substr(4), type);
        if (n == 0 || data.substr(4 + n, 2) != "):") Fail("bad hex type, expected hex(N):");
        skip = 4 + n + 2;
      }
      pendingType_ = type;
      pendingName_ = name_buf_;
      // HexLine adds to these bytes line after line, so the previous value's must be cleared here.
      bytes_.clear();
      HexLine(data.substr(skip));
      return;
    }
    Fail("unknown value type (expected \"...\", dword:, hex:, hex(N): or -)");
  }

  void HexLine(std::string_view text) {
    switch (ParseHexList(text, bytes_)) {
      case HexList::Continued: pending_ = true; return;
      case HexList::Done: Finish(); return;
      case HexList::Bad: pending_ = false; Fail("bad hex data, expected bytes like 0a,ff,\\");
    }
  }

  void Finish() {
    pending_ = false;
    // REGEDIT4 keeps the string types' bytes in the ANSI code page; the registry holds them as UTF-16.
    if (ansi_ && (pendingType_ == REG_SZ || pendingType_ == REG_EXPAND_SZ || pendingType_ == REG_MULTI_SZ)) {
      // The terminator is converted with the text: 41,00 becomes 41 00 00 00. Strings in quotes do
      // not need this, as ValueLine makes them UTF-16 itself.
      units_ = text::Utf8ToUtf16(
          text::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size())));
      bytes_.assign(AsBytes(units_).begin(), AsBytes(units_).end());
    }
    name_buf_ = pendingName_;
    Store(pendingType_, AsBytes(bytes_));
  }

  void Store(std::uint32_t type, std::span<const std::uint8_t> data) {
    // Checked this late so that values under a skipped key are still parsed and their syntax
    // errors reported.
    if (skipping_) return;
    hive_.SetValue(key_, name_buf_, type, data);
    ++result_.values;
  }

  const std::string& name_;
  Hive& hive_;
  bool ansi_;
  std::size_t line_ = 0;
  KeyId key_ = kNone;
  bool skipping_ = false;  // under another root, or after a key deletion
  bool pending_ = false;
  std::uint32_t pendingType_ = 0;
  std::string pendingName_;
  std::string name_buf_;
  std::string firstForeignRoot_;
  std::string text_;
  std::u16string units_;
  std::vector<std::uint8_t> bytes_;
  ImportResult result_;
};

// Decodes a regedit export to UTF-8 text: UTF-16LE with its BOM, UTF-8 with or without one, and otherwise the
// ANSI code page (REGEDIT4, or a version 5 file that is not valid UTF-8).
std::string DecodeRegeditText(std::string_view bytes, bool& ansi) {
  ansi = false;
  // The casts matter where char is signed: 0xFF would be -1 there and never match.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // An odd last byte is dropped: 7 bytes give 2 units after the BOM.
    std::u16string units((bytes.size() - 2) / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), bytes.data() + 2, units.size() * 2);
    return text::Utf16ToUtf8(units);
  }
  // The BOM must go, or the first line would not equal the header.
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  // Tested before UTF-8 validity, because ANSI text can happen to be valid UTF-8: the bytes C3 A9
  // are two characters here, not one.
  if (StartsWith(bytes, kHeader4)) {
    ansi = true;
    return text::Cp1252ToUtf8(bytes);
  }
  if (text::IsValidUtf8(bytes)) return std::string(bytes);
  return text::Cp1252ToUtf8(bytes);
}

}  // namespace

ImportResult ImportRegedit(std::string_view bytes, const std::string& name, Hive& hive, const WarningSink& warn) {
  bool ansi = false;  // only tells how the text was decoded; the header decides the format
  const std::string text = DecodeRegeditText(bytes, ansi);
  // Without a line break find gives npos and the whole text is the first line, so an empty file
  // fails the header check below.
  const std::string_view first = TrimBlanksRight(StripCr(std::string_view(text).substr(0, text.find('\n'))));
  if (first != kHeader4 && first != kHeader5) {
    throw RegistryFileError(name, 1,
                            "not a regedit export (expected the header '" + std::string(kHeader5) + "' or '" +
                                std::string(kHeader4) + "')");
  }
  RegeditParser parser(name, hive, first == kHeader4);
  // The header line is passed on as well, which keeps the parser's line numbers equal to the
  // file's.
  ForEachLine(text, [&](std::string_view line) { parser.Line(line); });
  ImportResult result = parser.Done();
  if (result.skippedKeys > 0 && warn) {
    // The same warning a Wine machine hive gets: the user learns why the file's keys are not seen.
    const std::string which = result.skippedKeys == result.keys ? "its keys are" : "some of its keys are";
    warn(name + ": " + which + " under " + parser.FirstForeignRoot() +
         ", not a user's hive; they are skipped (only HKEY_CURRENT_USER is read)");
  }
  return result;
}

}  // namespace quarn::platform::registry
