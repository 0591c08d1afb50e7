#pragma once
// One registry hive in memory: a tree of keys, each holding named values of any type with their raw bytes.
// Key and value names are compared without regard to case (full Unicode folding) and keep the spelling they
// were first given. Keys and values are listed in the order they were first created.
//
// Storage is flat, because hives imported from real files hold millions of values: names and data live in
// a bump-allocated arena, records in paged arrays addressed by 32-bit ids; an open-addressing table finds a
// child key by (parent id, folded name), and another the values of keys that hold many. Deleting marks records dead;
// their memory is not reused, which suits hives that are loaded once and written rarely.
//
// Files list the subkeys of a key sorted, so a new name usually sorts after every sibling it has: while a key's
// children came in ascending order, such a name needs no look-up (it cannot be one of them), and its table entry
// waits with the others of its kind until the next look-up needs the table. Loading a hive then touches the
// table (far bigger than the caches) once per key in one sweep instead of twice per key at random.
//
// A hive can be filled lazily: a loader creates the keys and leaves each key's values as pending pieces of a
// file's text (sections), which are parsed when that key's values are first asked for. A damaged section then
// raises RegistryFileError from the accessor that asked, and again on every later ask. Lazy filling makes the
// const accessors write to the hive: a hive is for one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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
  // Takes over the other's blocks (what was allocated there stays where it is); the other starts anew.
  void Absorb(Arena&& other);
  // Blocks of huge pages from the first on, for an arena known to grow big: its small blocks on the way there
  // would each be faulted in page by page.
  void StartWithHugeBlocks() { hugeFromStart_ = true; }

private:
  struct Free {
    void operator()(char* p) const;
  };
  std::vector<std::unique_ptr<char, Free>> blocks_;
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
  bool hugeFromStart_ = false;
};

// Append-only array in fixed pages: growing never copies or doubles what is already there. The pages come from
// an arena of their own, so that a big array lies in the arena's huge pages instead of faulting in page by page.
template <typename T>
class PagedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
  static constexpr std::size_t kPageBits = 10;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;

  std::uint32_t Push(const T& item) {
    if ((size_ & (kPageSize - 1)) == 0) pages_.push_back(reinterpret_cast<T*>(memory_.Allocate(kPageSize * sizeof(T))));
    pages_.back()[size_ & (kPageSize - 1)] = item;
    return static_cast<std::uint32_t>(size_++);
  }
  // Appends `count` items in whole pages filled elsewhere, in memory that lasts as long as this array (Absorb);
  // the id of the first. They start a page of their own: the rest of the last page is left unused.
  std::uint32_t AdoptPages(std::span<T* const> pages, std::size_t count) {
    size_ = (size_ + kPageSize - 1) & ~(kPageSize - 1);
    const auto first = static_cast<std::uint32_t>(size_);
    pages_.insert(pages_.end(), pages.begin(), pages.end());
    size_ += count;
    return first;
  }
  void Absorb(Arena&& memory) { memory_.Absorb(std::move(memory)); }
  void StartWithHugeBlocks() { memory_.StartWithHugeBlocks(); }
  T& operator[](std::uint32_t i) { return pages_[i >> kPageBits][i & (kPageSize - 1)]; }
  const T& operator[](std::uint32_t i) const { return pages_[i >> kPageBits][i & (kPageSize - 1)]; }
  std::size_t Size() const { return size_; }

private:
  Arena memory_;  // every piece a multiple of a page of T: aligned as the first
  std::vector<T*> pages_;
  std::size_t size_ = 0;
};

}  // namespace detail

class Hive;

// A pending piece of a registry file's text: the value lines of one key, up to the next key line. Its line
// number is not kept: counting lines would slow every index, and only a message needs it (the source counts).
struct Section {
  std::uint64_t offset;  // in the source's bytes, after the key line
  std::uint32_t length;
  std::uint32_t key;
  std::uint32_t next;  // the key's next pending section, or kNone
  std::uint32_t last;  // in a key's first pending section: its last one (a key may come back many times)
  std::uint16_t source;
  bool loaded;
};

// Where pending sections are read from and parsed.
class SectionSource {
public:
  virtual ~SectionSource() = default;
  // Applies the section's values to the key. `sequential` says that the sections that follow in the source will
  // be asked for next (a whole-hive load), so that reading ahead pays. Throws RegistryFileError.
  virtual void Load(Hive& hive, const Section& section, bool sequential) = 0;
};

class Hive {
  struct ValueRec {
    const char* base;  // name, [folded name], data
    std::uint32_t nameBits;
    std::uint32_t dataLen;
    std::uint32_t type;
    std::uint32_t hash;
    KeyId key;
    std::uint32_t next;  // the key's next value is this many ids on; 0 for none
  };
  using PagedArray = detail::PagedArray<ValueRec>;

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
  // The existing subkey of that name, or a new one; kNone for an empty name or one holding "\".
  KeyId CreateSubKey(KeyId parent, std::string_view name);
  // Paths are "\"-separated names below the root; empty names (leading, trailing, doubled "\") are skipped.
  KeyId FindPath(std::string_view path) const;
  KeyId FindPath(KeyId from, std::string_view path) const;  // below `from`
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

  std::size_t KeyCount() const { return liveKeys_; }  // including the root
  std::size_t ValueCount() const {  // parses every pending section
    LoadAll();
    return liveValues_;
  }
  bool Empty() const {
    if (liveKeys_ != 1) return false;
    Load(Root());
    return liveValues_ == 0;
  }

  // Room for this many more keys without growing the look-up table on the way (a hint; a loader's guess).
  void ReserveKeys(std::size_t more);
  // The keys of a big file are about to be added: their names, records and sections go into huge pages from the
  // start (a few MiB at once, which a file this big outweighs).
  void ExpectBigImport() {
    arena_.StartWithHugeBlocks();
    keys_.StartWithHugeBlocks();
    sections_.StartWithHugeBlocks();
  }

  // Values laid out as the hive stores them (names with their folded form and hash, data, records in pages),
  // built apart from the hive: on any thread, in memory that lasts as long as the hive (which takes the arenas
  // over once they are no longer written to). A whole-hive load prepares the keys' values ahead on other threads,
  // so that the hive's thread only links them in, page by page.
  class PreparedValues {
  public:
    PreparedValues(detail::Arena& data, detail::Arena& records);
    ~PreparedValues();
    PreparedValues(const PreparedValues&) = delete;
    PreparedValues& operator=(const PreparedValues&) = delete;
    // The values of one key follow, up to the next StartKey. A name that comes again in the key replaces the
    // earlier value in its place, with the first spelling, as SetValue does.
    void StartKey(KeyId key);
    void Add(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data);
    // The values of the current key are not to be stored (its lines could not be parsed apart).
    void DropKey();

  private:
    friend class Hive;
    struct Run {
      KeyId key;
      std::uint32_t first, count;
      std::uint64_t bloom;
    };
    ValueRec& At(std::size_t i);
    detail::Arena* data_;
    detail::Arena* records_;  // in whole pages, so aligned as the first
    std::vector<ValueRec*> pages_;
    std::size_t size_ = 0;
    std::vector<Run> runs_;  // one per StartKey
    std::unordered_multimap<std::uint32_t, std::size_t> byHash_;  // the current key's values, once it has many
    std::uint32_t firstId_ = kNone;  // the hive's id of the first, once the hive has the pages
  };
  // Stores the values prepared for the `run`th key of `values`, as SetValue would one after the other. The first
  // call gives the pages to the hive: nothing may be added to `values` after it.
  void SetPrepared(PreparedValues& values, std::size_t run);
  // Takes over the memory that prepared values lie in.
  void Adopt(detail::Arena&& data, detail::Arena&& records) {
    arena_.Absorb(std::move(data));
    values_.Absorb(std::move(records));
  }

  // Lazy filling. A source id for later sections (kNone when there are too many sources: fill eagerly then).
  std::uint32_t AddSource(std::shared_ptr<SectionSource> source);
  // The key's values are (also) in this section; sections of one key are applied in the order they are added.
  void AddSection(KeyId key, std::uint32_t source, std::uint64_t offset, std::uint32_t length);
  // Parses what is pending for the key, or for every key (in the order the sections were added).
  void Load(KeyId key) const;
  void LoadAll() const;
  // Bytes held for the structure (records, names, data, tables), not counting the sources.
  std::size_t MemoryUsed() const;

private:
  struct KeyRec {
    const char* name;
    std::uint32_t nameBits;  // length, plus the flags below
    std::uint32_t hash;
    KeyId parent, firstChild, lastChild, nextSibling;
    ValueId firstValue, lastValue;
    std::uint32_t valueCount;  // live values, plus kIndexed once they are in the value table
    std::uint32_t pending;  // the first section not yet applied, or kNone
    std::uint64_t valueBloom;  // one bit per value name hash: a clear bit means no such value, no walk
  };
  class Folded;

  static constexpr std::uint32_t kDead = 0x80000000u;
  static constexpr std::uint32_t kNonAscii = 0x40000000u;
  static constexpr std::uint32_t kChildrenAscending = 0x20000000u;  // every live child sorts after the one before
  static constexpr std::uint32_t kLengthMask = 0x1FFFFFFFu;
  static constexpr std::uint32_t kIndexed = 0x80000000u;
  // A key's values are found by walking its list (its records lie together in memory, hot while a file
  // fills the key) until it has this many; from then on through the value table.
  static constexpr std::uint32_t kIndexThreshold = 32;

  // A slot of the lookup tables keeps the hash beside the id: probes compare it without touching the record.
  struct Slot {
    std::uint32_t id;
    std::uint32_t hash;
  };

  static const char* StoreName(detail::Arena& arena, std::string_view name, const Folded& folded, std::size_t extra,
                               char** tail);
  KeyId FindSubKey(KeyId parent, const Folded& folded, std::uint32_t hash) const;
  ValueId FindValue(KeyId key, const Folded& folded, std::uint32_t hash) const;
  static std::string_view FoldedOf(const char* base, std::uint32_t nameBits);
  static ValueView Value(const ValueRec& v);
  static bool SameName(const ValueRec& a, const ValueRec& b);
  ValueId NextOf(ValueId value) const;
  void LinkNext(ValueId value, ValueId next);
  // A new value's record, its name and data in `arena`; Append links it into its key.
  static ValueRec Stored(detail::Arena& arena, KeyId key, std::string_view name, const Folded& folded,
                         std::uint32_t hash, std::uint32_t type, std::span<const std::uint8_t> data);
  ValueId Append(const ValueRec& rec);
  static const std::uint8_t* DataOf(const ValueRec& v);
  void InsertSlot(std::vector<Slot>& slots, std::uint32_t hash, std::uint32_t id, bool keys);
  // Puts the keys created without a look-up into the key table.
  void IndexDeferredKeys() const;
  void Grow(std::vector<Slot>& slots, bool keys, std::size_t size = 0);
  void LoadSection(std::uint32_t section, bool sequential);

  detail::Arena arena_;
  detail::PagedArray<KeyRec> keys_;
  detail::PagedArray<ValueRec> values_;
  std::vector<Slot> keySlots_;
  std::vector<Slot> valueSlots_;
  std::vector<KeyId> deferredKeys_;  // created, not yet in keySlots_
  std::size_t keySlotsUsed_ = 0;
  std::size_t valueSlotsUsed_ = 0;
  std::size_t liveKeys_ = 0;
  std::size_t liveValues_ = 0;
  detail::PagedArray<Section> sections_;
  std::vector<std::shared_ptr<SectionSource>> sources_;
  std::size_t loadedSections_ = 0;
  std::size_t nextSection_ = 0;  // every section before it is applied, or belongs to a deleted key
  bool loading_ = false;  // a section is being applied: its own writes must not load again
};

}  // namespace quarn::platform::registry
