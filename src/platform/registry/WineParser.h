#pragma once
// The Wine hive reader, fed one line at a time so that a file can be read in pieces.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryFile.h"

namespace quarn::platform::registry {

// Where a parser that fills no hive puts each value it reads.
class ValueTarget {
public:
  virtual ~ValueTarget() = default;
  virtual void Value(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) = 0;
};

class WineParser {
public:
  WineParser(std::string name, Hive& hive, const WarningSink& warn);
  // Parses sections only (BeginSection without a hive), handing their values to `target`: it touches no hive,
  // so it can run on another thread than the hive's.
  WineParser(std::string name, ValueTarget& target);
  // One physical line without its "\n".
  void Line(std::string_view line);
  // Call after the last line.
  ImportResult Finish();

  // Lazy loading. A key line at `line` of the file: its key (created), or kNone under a foreign root.
  KeyId IndexKeyLine(std::string_view line, std::size_t number);
  // The value lines of one key, from the line after its key line at `line`, are fed to Line() between these;
  // `atEnd` says that no key line follows, so a hex list left open is one that runs past the end of the file.
  void BeginSection(Hive& hive, KeyId key, std::size_t line);
  void BeginSection(std::size_t line);  // for a parser with a ValueTarget
  void EndSection(bool atEnd);
  bool ForeignRoot() const { return foreignRoot_; }
  bool Pending() const { return pending_; }

private:
  [[noreturn]] void Fail(const std::string& message) const;
  void Comment(std::string_view line);
  void KeyLine(std::string_view line);
  KeyId OpenPath(const std::string& path);
  void ValueLine(std::string_view line);
  void HexLine(std::string_view text);
  void Store(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data);
  // Decodes escaped text from `pos` up to an unescaped `end` into the unit buffer; the position after `end`,
  // or npos. The buffer keeps room for one more unit (a terminator).
  std::size_t Unescape(std::string_view s, std::size_t pos, char end);
  std::u16string_view Units() const { return {units_.get(), unitCount_}; }

  std::string name_;
  Hive* hive_;
  ValueTarget* target_ = nullptr;
  const WarningSink& warn_;
  std::size_t line_ = 0;
  bool sawKey_ = false;
  bool foreignRoot_ = false;
  KeyId key_ = kNone;
  // A hex value whose list goes on over the following lines.
  bool pending_ = false;
  std::string pendingName_;
  std::uint32_t pendingType_ = 0;
  std::size_t pendingLine_ = 0;
  // Scratch buffers, reused for every value so that loading does not allocate per value.
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<char16_t[]> units_;  // not a std::u16string: filling it needs no per-unit checks
  std::size_t unitCapacity_ = 0;
  std::size_t unitCount_ = 0;
  std::string text_;
  // The key line before: its path and the key of each name in it. Key lines in a hive file are sorted, so
  // most share their start with the one before, and those keys need no look-up again.
  struct Opened {
    std::size_t start, length;
    KeyId key;
  };
  std::string path_;
  std::string lastPath_;
  std::vector<Opened> lastKeys_;
  std::vector<Opened> keys_;
  ImportResult result_;
};

}  // namespace quarn::platform::registry
