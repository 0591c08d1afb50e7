#pragma once
// An INI file held in memory, read the way the run-time library's in-memory INI reader reads one:
//  - each line is trimmed of blanks and control characters; empty lines and lines starting with ";" are skipped;
//  - "[name]" opens the section named by the trimmed text between the brackets;
//  - in a section, a line holding "=" defines the key named by the trimmed text before the first "=", whose
//    value is the trimmed text after it; other lines, and every line before the first section, are ignored;
//  - section and key names are compared without regard to case (Unicode case folding); when a key occurs twice
//    in a section the first occurrence answers. A section named twice is one section: its later lines add the
//    keys the earlier ones did not have.
// Lines end at CR LF, LF or a lone CR. Values are kept as written (no unquoting).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::platform::ini {

// The text of an INI file's bytes as UTF-8: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE) decides the encoding,
// otherwise the bytes are Windows-1252. Ill-formed sequences become U+FFFD.
std::string DecodeIniText(std::string bytes);

class IniFile {
public:
  IniFile();
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Parses the bytes of an INI file (decoded with DecodeIniText).
  static IniFile FromBytes(std::string bytes);
  // Parses text that is already UTF-8.
  static IniFile FromUtf8(std::string text);

  // Replaces the contents with the file whose bytes are given; throws std::length_error beyond 2 GiB.
  void Load(std::string bytes);
  void Clear();

  // The value of key `ident` in section `section`; nullopt when the section or the key is absent. The view
  // stays valid until the contents change.
  std::optional<std::string_view> Find(std::string_view section, std::string_view ident) const;
  bool Exists(std::string_view section, std::string_view ident) const { return Find(section, ident).has_value(); }
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const;

  std::size_t SectionCount() const;
  std::size_t KeyCount() const;

private:
  struct Store;
  void Parse(std::string text);
  std::unique_ptr<Store> store_;
};

}  // namespace quarn::platform::ini
