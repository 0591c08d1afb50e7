#pragma once
// The global atom table: names shared by every program of the session, each with a reference count.
// String atoms lie in 0xC000..0xFFFF and their names compare without regard to case; "#123" names the
// integer atom 123 (1..0xBFFF), which has no count and no name in the table. Failures set the calling
// thread's last error (platform::SetLastError), as the Windows functions do.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinErrors.h"

namespace quarn::platform {

class AtomTable {
public:
  static constexpr std::uint16_t kFirstStringAtom = 0xC000;
  static constexpr std::size_t kMaxNameLength = 255;  // UTF-16 units, as Windows counts

  // The table every environment without one of its own shares.
  static std::shared_ptr<AtomTable> Global();

  // Adds the name, or counts one more reference to it; the atom, or 0 on failure (empty or overlong name,
  // "#0" or an integer atom from 0xC000 on, a full table).
  std::uint16_t Add(std::string_view name);
  // Drops one reference; the atom goes when its count reaches 0. True on success; false with
  // ERROR_INVALID_HANDLE for a string atom that is not in the table. Integer atoms always succeed.
  bool Delete(std::uint16_t atom);
  // The atom of a name, or 0 (with ERROR_FILE_NOT_FOUND) when it is not in the table.
  std::uint16_t Find(std::string_view name) const;
  // The name as first added ("#123" for an integer atom); nullopt for a string atom not in the table.
  std::optional<std::string> Name(std::uint16_t atom) const;
  // The reference count of a string atom; 0 when it is not in the table.
  std::uint32_t RefCount(std::uint16_t atom) const;
  std::size_t Size() const;

private:
  struct Entry {
    std::string name;
    std::string key;  // the case-folded name
    std::uint32_t count = 0;
  };
  // The integer atom a "#..." name stands for: nullopt when the name is not of that form, 0 when it is
  // but the number is out of range.
  static std::optional<std::uint16_t> IntegerAtom(std::string_view name);

  static constexpr std::size_t kSlots = 0x10000 - kFirstStringAtom;
  // The entry of a string atom; nullptr when it is free.
  const Entry* At(std::uint16_t atom) const;

  mutable std::mutex mutex_;
  // By atom from kFirstStringAtom on, as far as atoms were handed out: every run of the program makes the table,
  // and most add no atom, so the kSlots slots (over a megabyte) are not laid out up front.
  std::vector<std::optional<Entry>> entries_;
  std::map<std::string, std::uint16_t> byKey_;
  std::size_t next_ = 0;  // where the search for a free slot begins, so freed atoms are not reused at once
};

}  // namespace quarn::platform
