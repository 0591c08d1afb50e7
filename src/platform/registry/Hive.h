#pragma once
// One registry hive in memory: a tree of keys, each holding named values of any type with their raw bytes.
// Key and value names are compared without regard to case (full Unicode folding) and keep the spelling they
// were first given. Keys and values are listed in the order they were first created.
//
// Storage is flat, because hives imported from real files hold millions of values: names and data live in
// a bump-allocated arena, records in paged arrays addressed by 32-bit ids, and one open-addressing table per
// kind finds a child key or a value by (parent id, folded name). Deleting marks records dead; their memory
// is not reused, which suits hives that are loaded once and written rarely.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::platform::registry {

using KeyId = std::uint32_t;
using ValueId = std::uint32_t;
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

struct ValueView {
  std::string_view name;  // UTF-8, as first spelled
  std::uint32_t type = 0;
  std::span<const std::uint8_t> data;
};

namespace detail {

// Bump allocator for bytes; blocks never move, so pointers into it stay valid for the hive's life.
class Arena {
public:
  char* Allocate(std::size_t size);
  std::size_t BytesReserved() const { return reserved_; }

private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
};

// Append-only array in fixed pages: growing never copies or doubles what is already there.
template <typename T>
class PagedArray {
public:
  static constexpr std::size_t kPageBits = 12;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;

  std::uint32_t Push(const T& item) {
    if ((size_ & (kPageSize - 1)) == 0) pages_.push_back(std::make_unique<T[]>(kPageSize));
    pages_.back()[size_ & (kPageSize - 1)] = item;
    return static_cast<std::uint32_t>(size_++);
  }
  T& operator[](std::uint32_t i) { return pages_[i >> kPageBits][i & (kPageSize - 1)]; }
  const T& operator[](std::uint32_t i) const { return pages_[i >> kPageBits][i & (kPageSize - 1)]; }
  std::size_t Size() const { return size_; }

private:
  std::vector<std::unique_ptr<T[]>> pages_;
  std::size_t size_ = 0;
};

}  // namespace detail

class Hive {
public:
  Hive();
  Hive(Hive&&) noexcept;
  Hive& operator=(Hive&&) noexcept;
  Hive(const Hive&) = delete;
  Hive& operator=(const Hive&) = delete;
  ~Hive();

  static constexpr KeyId Root() { return 0; }

  // kNone when there is no such live subkey.
  KeyId FindSubKey(KeyId parent, std::string_view name) const;
  // The existing subkey of that name, or a new one.
  KeyId CreateSubKey(KeyId parent, std::string_view name);
  // Paths are "\"-separated names below the root; empty names (leading, trailing, doubled "\") are skipped.
  KeyId FindPath(std::string_view path) const;
  KeyId CreatePath(std::string_view path);
  // Removes the key with everything below it; the root itself cannot go, so it is emptied instead.
  void DeleteKey(KeyId key);
  bool IsLive(KeyId key) const;

  // kNone when the key has no value of that name ("" is the default value).
  ValueId FindValue(KeyId key, std::string_view name) const;
  ValueView Value(ValueId value) const;
  // Creates or replaces; a replaced value keeps its place in the order and its first spelling.
  ValueId SetValue(KeyId key, std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data);
  bool DeleteValue(KeyId key, std::string_view name);

  std::string_view KeyName(KeyId key) const;
  KeyId Parent(KeyId key) const;  // kNone for the root
  std::string KeyPath(KeyId key) const;
  KeyId FirstSubKey(KeyId key) const;
  KeyId NextSibling(KeyId key) const;
  ValueId FirstValue(KeyId key) const;
  ValueId NextValue(ValueId value) const;

  std::size_t KeyCount() const { return liveKeys_; }      // including the root
  std::size_t ValueCount() const { return liveValues_; }
  bool Empty() const { return liveKeys_ == 1 && liveValues_ == 0; }

private:
  struct KeyRec {
    const char* name;
    std::uint32_t nameBits;  // length, plus the flags below
    std::uint32_t hash;
    KeyId parent, firstChild, lastChild, nextSibling;
    ValueId firstValue, lastValue;
  };
  struct ValueRec {
    const char* base;        // name, [folded name], data
    std::uint32_t nameBits;
    std::uint32_t dataLen;
    std::uint32_t type;
    std::uint32_t hash;
    KeyId key;
    ValueId next;
  };
  class Folded;

  static constexpr std::uint32_t kDead = 0x80000000u;
  static constexpr std::uint32_t kNonAscii = 0x40000000u;
  static constexpr std::uint32_t kLengthMask = 0x3FFFFFFFu;

  const char* StoreName(std::string_view name, const Folded& folded, std::size_t extra, char** tail);
  static std::string_view FoldedOf(const char* base, std::uint32_t nameBits);
  static const std::uint8_t* DataOf(const ValueRec& v);
  void InsertSlot(std::vector<std::uint32_t>& slots, std::uint32_t hash, std::uint32_t id, bool keys);
  void Grow(std::vector<std::uint32_t>& slots, bool keys);

  detail::Arena arena_;
  detail::PagedArray<KeyRec> keys_;
  detail::PagedArray<ValueRec> values_;
  std::vector<std::uint32_t> keySlots_;
  std::vector<std::uint32_t> valueSlots_;
  std::size_t keySlotsUsed_ = 0;
  std::size_t valueSlotsUsed_ = 0;
  std::size_t liveKeys_ = 0;
  std::size_t liveValues_ = 0;
};

}  // namespace quarn::platform::registry
