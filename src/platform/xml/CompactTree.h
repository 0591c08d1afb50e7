#pragma once
// The node tree of a parsed document in a few bytes per node: records in fixed-size pages (growth never copies
// what is stored, so it never needs the memory twice), every name stored once and named by a number, and every
// text, attribute value and name in large shared chunks of characters.
//  - Each node is an 8-byte Slot: its kind, its name's number, and a payload (its text, or for an element with
//    attributes or children the number of its ElementInfo).
//  - The children of a node lie side by side among the slots, so the i-th child is found at once; the builder
//    collects them on a stack while their parent is open and moves them there when it ends.
//  - The attributes of an element lie side by side too, namespace declarations first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/xml/ParserMemory.h"

namespace quarn::platform::xml {

// An append-only array of plain records in pages of kPerPage.
template <typename T, std::uint32_t kPerPage = 4096>
class PagedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
  std::uint32_t Size() const { return size_; }
  T& operator[](std::uint32_t i) { return pages_[i / kPerPage].get()[i % kPerPage]; }
  const T& operator[](std::uint32_t i) const { return pages_[i / kPerPage].get()[i % kPerPage]; }

  std::uint32_t Push(const T& value) {
    if (size_ == UINT32_MAX) throw std::bad_alloc();
    if (size_ / kPerPage == pages_.size()) {
      void* page = AllocateParserMemory(sizeof(T) * kPerPage);
      if (page == nullptr) throw std::bad_alloc();
      pages_.emplace_back(static_cast<T*>(page));
    }
    (*this)[size_] = value;
    return size_++;
  }

  // Drops the records from `size` on, and the pages that held only them.
  void Truncate(std::uint32_t size) {
    if (size >= size_) return;
    size_ = size;
    pages_.resize((size + kPerPage - 1) / kPerPage);
  }

  // Appends the records of `from` from `start` on and drops them there. Each page of `from` that held only them
  // is released as soon as it has been copied, so a block of any size moves within one page of extra memory.
  void MoveTailFrom(PagedArray& from, std::uint32_t start) {
    for (std::uint32_t i = start; i < from.size_; ++i) {
      Push(from[i]);
      if ((i + 1) % kPerPage == 0 && i + 1 - kPerPage >= start) from.pages_[i / kPerPage].reset();
    }
    from.Truncate(start);
  }

private:
  struct Release {
    void operator()(T* p) const { FreeParserMemory(p); }
  };
  std::vector<std::unique_ptr<T, Release>> pages_;
  std::uint32_t size_ = 0;
};

// Characters, each stored text followed by a NUL (no XML text holds one). A stored text is named by an address:
// its chunk in the high 16 bits, its offset in the low 16. Texts longer than a share of a chunk get a chunk of
// their own, so no chunk is left mostly empty.
class TextStore {
public:
  using Address = std::uint32_t;

  TextStore() = default;
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  Address Add(std::string_view text);
  const char* At(Address address) const {
    return chunks_[address >> kOffsetBits].get() + (address & ((1u << kOffsetBits) - 1));
  }

  // One text built from pieces, at most one at a time, and nothing else added meanwhile.
  void BeginRun();
  void AppendToRun(std::string_view piece);
  std::size_t RunLength() const { return runLength_; }
  Address EndRun();
  void DiscardRun();

private:
  static constexpr unsigned kOffsetBits = 16;
  static constexpr std::size_t kChunkSize = std::size_t{1} << kOffsetBits;
  static constexpr std::size_t kOwnChunkAbove = kChunkSize / 8;
  static constexpr std::uint32_t kNoChunk = UINT32_MAX;

  struct Release {
    void operator()(char* p) const { FreeParserMemory(p); }
  };
  using Chunk = std::unique_ptr<char, Release>;

  std::uint32_t NewChunk(std::size_t size);
  void ResizeChunk(std::uint32_t chunk, std::size_t size);
  Address AddressOf(std::uint32_t chunk, std::size_t offset) const {
    return (chunk << kOffsetBits) | static_cast<std::uint32_t>(offset);
  }

  std::vector<Chunk> chunks_;
  std::uint32_t shared_ = kNoChunk;  // the chunk small texts are added to
  std::size_t sharedUsed_ = 0;
  // The run: in the shared chunk from runStart_, or in a chunk of its own of runCapacity_.
  std::uint32_t runChunk_ = kNoChunk;
  std::size_t runStart_ = 0, runLength_ = 0, runCapacity_ = 0;
  bool runOwnChunk_ = false;
};

// The kinds of node a slot holds; the document node and attributes have no slot.
enum class SlotKind : std::uint8_t {
  Declaration,
  DocumentType,
  Element,
  Text,
  CData,
  Comment,
  ProcessingInstruction,
  EntityReference
};

struct Slot {
  static constexpr unsigned kNameBits = 28;
  static constexpr std::uint32_t kMaxName = (1u << kNameBits) - 1;
  static constexpr std::uint32_t kNone = UINT32_MAX;

  std::uint32_t head;  // kind in the high 4 bits, name number below
  std::uint32_t payload;  // a text's address, an element's ElementInfo, or kNone

  static Slot Make(SlotKind kind, std::uint32_t name, std::uint32_t payload = kNone) {
    return Slot{(static_cast<std::uint32_t>(kind) << kNameBits) | name, payload};
  }
  SlotKind Kind() const { return static_cast<SlotKind>(head >> kNameBits); }
  std::uint32_t Name() const { return head & kMaxName; }
};

// What an element with attributes or children has beyond its slot.
struct ElementInfo {
  std::uint32_t firstChild, childCount;  // slots
  std::uint32_t firstAttribute, attributeCount;
};

struct AttributeRecord {
  std::uint32_t name;
  TextStore::Address value;  // as the parser gave it: references to entities are still in it
};

struct CompactTree {
  PagedArray<Slot> slots;
  PagedArray<ElementInfo> elements;
  PagedArray<AttributeRecord> attributes;
  TextStore text;
  std::vector<TextStore::Address> names;
  std::uint32_t documentFirstChild = 0, documentChildCount = 0;

  const char* NameOf(std::uint32_t name) const { return text.At(names[name]); }
};

}  // namespace quarn::platform::xml
