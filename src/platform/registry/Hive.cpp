/*
 * Keeps a tree of keys with named values in records addressed by id, linked into lists and found
 * by hash. A name is folded and hashed once per operation, looked up with both and, when new,
 * written to the arena with its folded form and data. A new key may wait in deferredKeys_ until a
 * look-up fills the table. FindValue, SetValue and FirstValue first call Load, which lets a
 * SectionSource write the key's pending sections into the hive while loading_ stops re-entry.
 * Records never move, and deletion marks them kDead, which table probes and rebuilds test.
 */
#include "platform/registry/Hive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/HugePages.h"
#include "platform/ScopeExit.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
namespace detail {

void Arena::Free::operator()(char* p) const { std::free(p); }

char* Arena::Allocate(std::size_t size) {
  static char empty = 0;
  // Zero bytes still give a non-null pointer, shared by every such request, so nothing may be
  // written through it.
  if (size == 0) return &empty;
  if (size > left_) {
    // Blocks grow from small (many tiny hives in tests and overlays) to 2 MiB (imports of millions of
    // values), which are asked to be huge pages: fewer page faults and TLB misses while a big file loads.
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    // Blocks follow the total reserved so far: 4096, 4096, 8192, 16384 bytes and so on when no
    // large data comes between, until the size stays at 2 MiB.
    const std::size_t next = hugeFromStart_ ? kHuge : std::min(kHuge, std::max<std::size_t>(4096, reserved_));
    if (size > next / 4) {
      // Large data gets a block of its own, so the current block's rest is not wasted.
      char* own = static_cast<char*>(std::malloc(size));
      if (!own) throw std::bad_alloc();
      blocks_.emplace_back(own);
      reserved_ += size;
      return own;
    }
    char* block = next == kHuge ? AllocateHugePageBlock(kHuge) : static_cast<char*>(std::malloc(next));
    if (!block) throw std::bad_alloc();
    blocks_.emplace_back(block);
    reserved_ += next;
    cursor_ = block;
    left_ = next;
  }
  char* p = cursor_;
  cursor_ += size;
  left_ -= size;
  return p;
}

// This arena goes on filling its own current block; the other's blocks are only kept alive here.
// Room is reserved first, so that no push_back can fail halfway and leave the blocks split between
// the two.
void Arena::Absorb(Arena&& other) {
  blocks_.reserve(blocks_.size() + other.blocks_.size());
  for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
  reserved_ += other.reserved_;
  other.blocks_.clear();
  other.cursor_ = nullptr;
  other.left_ = 0;
  other.reserved_ = 0;
}

}  // namespace detail

namespace {

constexpr unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c | 0x20 : c; }

// The order of names as compared: bytes with ASCII letters lowered. 0 exactly when EqualLower.
int CompareLower(std::string_view a, std::string_view b) {
  // CreateSubKey relies on this order agreeing with EqualLower: a name above the last of ascending
  // siblings must differ from all of them. Where one name begins the other, the shorter comes
  // first.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Lower(static_cast<unsigned char>(a[i]));
    const unsigned char y = Lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// Eight bytes with their ASCII letters lowered, as Lower does to each; bytes from 0x80 up stay as they are.
std::uint64_t LowerWord(std::uint64_t w) {
  const std::uint64_t low = w & (kOnes * 0x7F);  // no sum below carries into the next byte
  // The top bit of a byte is set here from 'A' up (0x41 + 0x3F = 0x80), and in aboveZ only past
  // 'Z' (0x5A + 0x25 = 0x7F, while '[' gives 0x80).
  const std::uint64_t atLeastA = low + kOnes * (0x80 - 'A');
  const std::uint64_t aboveZ = low + kOnes * (0x7F - 'Z');
  // Both sums saw seven bits only, so ~w takes out bytes from 0x80 up: 0xC1 would otherwise pass
  // for 'A'. The mark 0x80 shifted by two is 0x20, which turns 0x41 into 0x61.
  const std::uint64_t upper = atLeastA & ~aboveZ & ~w & (kOnes * 0x80);
  return w | (upper >> 2);
}

// Eight bytes at a time, as HashLower reads them: a look-up compares the names its hash found, which are
// mostly equal, so every byte is compared.
bool EqualLower(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y && LowerWord(x) != LowerWord(y)) return false;
  }
  for (; i < n; ++i) {
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A hash of the name as compared (ASCII letters lowered), eight bytes at a time: every value and key of a
// file is hashed once while it loads.
std::uint32_t HashLower(std::string_view s, std::uint32_t seed) {
  // The seed is the id of the parent or owning key, so that one name used under many keys does not
  // pile up on one hash. The added 1 keeps id 0, the root, from giving a zero product.
  std::uint64_t h = (static_cast<std::uint64_t>(seed) + 1) * 0x9E3779B97F4A7C15ull ^ s.size();
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ LowerWord(w)) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  }
  if (n) {
    // The last bytes in whole loads, not byte by byte through memory (which stalls the load that follows).
    std::uint64_t w;
    // With 13 bytes the loop took bytes 0 to 7, and this load reads bytes 5 to 12.
    if (s.size() >= 8) {
      std::memcpy(&w, s.data() + s.size() - 8, 8);  // overlaps what was hashed: the same for the same name
    } else if (n >= 4) {
      std::uint32_t lo, hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + n - 4, 4);
      // For five bytes, lo holds bytes 0 to 3 and hi holds bytes 1 to 4, shifted up by 8 bits.
      // Where they overlap they carry the same bytes, so the OR changes nothing.
      w = lo | (static_cast<std::uint64_t>(hi) << (8 * (n - 4)));
    } else {
      const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
      w = byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
    }
    h = (h ^ LowerWord(w)) * 0x94d049bb133111ebull;
  }
  // Slots are taken from the low bits of the result and the value filter from its top six, so the
  // high half is folded down to let both depend on the whole name.
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

bool IsAscii(std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t high = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    high |= w;
  }
  for (; n > 0; ++p, --n) high |= static_cast<unsigned char>(*p);
  return !(high & (kOnes * 0x80));
}

}  // namespace

// A name in the form it is compared in: ASCII names are compared with ASCII letters lowered on the fly
// (their full folding is exactly that); other names are folded once through the Unicode case folding.
class Hive::Folded {
public:
  // text_ views either the caller's string or storage_, so the name must outlive this object, and
  // the object is to be passed by reference, not copied.
  explicit Folded(std::string_view name) : ascii_(IsAscii(name)) {
    if (ascii_) {
      text_ = name;
    } else {
      storage_ = text::FoldCase(name);
      text_ = storage_;
    }
  }
  std::string_view Text() const { return text_; }
  bool Ascii() const { return ascii_; }

private:
  bool ascii_;
  std::string storage_;
  std::string_view text_;
};

Hive::Hive() {
  keys_.Push(KeyRec{"", kChildrenAscending, 0, kNone, kNone, kNone, kNone, kNone, kNone, 0, kNone, 0});
  liveKeys_ = 1;
}
Hive::Hive(Hive&&) noexcept = default;
Hive& Hive::operator=(Hive&&) noexcept = default;
Hive::~Hive() = default;

// Lays out one arena piece: the name, for a non-ASCII name a 4-byte length and the folded form,
// then `extra` bytes at `tail` for the caller to fill. A two-byte name with a two-byte folding and
// 4 bytes of data takes 2 + 4 + 2 + 4 = 12. FoldedOf and DataOf read this layout back, so the
// three must change together.
const char* Hive::StoreName(detail::Arena& arena, std::string_view name, const Folded& folded, std::size_t extra,
                            char** tail) {
  const std::size_t foldedPart = folded.Ascii() ? 0 : sizeof(std::uint32_t) + folded.Text().size();
  char* p = arena.Allocate(name.size() + foldedPart + extra);
  if (!name.empty()) std::memcpy(p, name.data(), name.size());
  char* q = p + name.size();
  if (!folded.Ascii()) {
    const auto n = static_cast<std::uint32_t>(folded.Text().size());
    std::memcpy(q, &n, sizeof n);
    q += sizeof n;
    if (n) std::memcpy(q, folded.Text().data(), n);
    q += n;
  }
  if (tail) *tail = q;
  return p;
}

// For an ASCII name this returns the spelling itself, capitals included. It serves as a folded
// form only for CompareLower, EqualLower and HashLower, which lower letters as they read.
std::string_view Hive::FoldedOf(const char* base, std::uint32_t nameBits) {
  const std::uint32_t len = nameBits & kLengthMask;
  if (!(nameBits & kNonAscii)) return {base, len};
  std::uint32_t n;
  std::memcpy(&n, base + len, sizeof n);
  return {base + len + sizeof n, n};
}

const std::uint8_t* Hive::DataOf(const ValueRec& v) {
  const std::string_view folded = FoldedOf(v.base, v.nameBits);
  const char* end = (v.nameBits & kNonAscii) ? folded.data() + folded.size() : v.base + (v.nameBits & kLengthMask);
  return reinterpret_cast<const std::uint8_t*>(end);
}

// Rebuilds a table with `size` slots, or twice as many as before (16 at first) when `size` is 0.
// The size must be a power of two, since probes wrap with size - 1. `keys` picks the counter and
// the records that belong to `slots`.
void Hive::Grow(std::vector<Slot>& slots, bool keys, std::size_t size) {
  if (size == 0) size = slots.empty() ? 16 : slots.size() * 2;
  std::vector<Slot> old;
  old.swap(slots);
  slots.assign(size, Slot{kNone, 0});
  std::size_t& used = keys ? keySlotsUsed_ : valueSlotsUsed_;
  used = 0;
  const std::size_t mask = size - 1;
  for (const Slot& slot : old) {
    if (slot.id == kNone) continue;
    // Dead records are dropped here, so deletions do not lengthen probes for ever.
    const bool dead = keys ? (keys_[slot.id].nameBits & kDead) : (values_[slot.id].nameBits & kDead);
    if (dead) continue;
    std::size_t i = slot.hash & mask;
    while (slots[i].id != kNone) i = (i + 1) & mask;
    slots[i] = slot;
    ++used;
  }
}

void Hive::InsertSlot(std::vector<Slot>& slots, std::uint32_t hash, std::uint32_t id, bool keys) {
  std::size_t& used = keys ? keySlotsUsed_ : valueSlotsUsed_;
  // At most 70% of the slots are in use, dead entries included: 16 slots hold 11 entries, and the
  // twelfth doubles the table first. The free slots are also what ends a probe that finds nothing.
  if ((used + 1) * 10 > slots.size() * 7) Grow(slots, keys);
  const std::size_t mask = slots.size() - 1;
  std::size_t i = hash & mask;
  while (slots[i].id != kNone) i = (i + 1) & mask;
  slots[i] = Slot{id, hash};
  ++used;
}

KeyId Hive::FindSubKey(KeyId parent, const Folded& folded, std::uint32_t hash) const {
  // A deferred key is not in the table yet: without this step it would be reported missing, and
  // CreateSubKey could add it a second time.
  if (!deferredKeys_.empty()) IndexDeferredKeys();
  if (keySlots_.empty()) return kNone;
  const std::size_t mask = keySlots_.size() - 1;
  // Slots of deleted keys stay occupied until the table grows, so a deletion never cuts a probe
  // short of the entries behind it; kDead keeps them from matching.
  for (std::size_t i = hash & mask; keySlots_[i].id != kNone; i = (i + 1) & mask) {
    if (keySlots_[i].hash != hash) continue;
    const KeyRec& k = keys_[keySlots_[i].id];
    if (k.parent == parent && !(k.nameBits & kDead) && EqualLower(FoldedOf(k.name, k.nameBits), folded.Text()))
      return keySlots_[i].id;
  }
  return kNone;
}

KeyId Hive::FindSubKey(KeyId parent, std::string_view name) const {
  if (!IsLive(parent)) return kNone;
  const Folded folded(name);
  return FindSubKey(parent, folded, HashLower(folded.Text(), parent));
}

KeyId Hive::CreateSubKey(KeyId parent, std::string_view name) {
  // As in Windows, a key name is never empty and never holds the path separator.
  if (!IsLive(parent) || name.empty() || name.find('\\') != std::string_view::npos) return kNone;
  const Folded folded(name);
  const std::uint32_t hash = HashLower(folded.Text(), parent);
  const KeyId last = keys_[parent].lastChild;
  const bool sortsLast =
      last == kNone || CompareLower(folded.Text(), FoldedOf(keys_[last].name, keys_[last].nameBits)) > 0;
  // The last child speaks for its siblings only while they ascend. With children "a" and "c", "d"
  // must be new but "b" needs the look-up. Once "b" is appended after "c" the flag is cleared, and
  // later names are looked up too.
  const bool unseen = sortsLast && (keys_[parent].nameBits & kChildrenAscending);
  if (!unseen) {
    if (KeyId existing = FindSubKey(parent, folded, hash); existing != kNone) return existing;
  }
  const char* stored = StoreName(arena_, name, folded, 0, nullptr);
  const auto bits = static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), kLengthMask)) |
                    (folded.Ascii() ? 0 : kNonAscii) | kChildrenAscending;
  const KeyId id = keys_.Push(KeyRec{stored, bits, hash, parent, kNone, kNone, kNone, kNone, kNone, 0, kNone, 0});
  KeyRec& p = keys_[parent];
  if (p.lastChild == kNone) {
    p.firstChild = id;
  } else {
    keys_[p.lastChild].nextSibling = id;
  }
  p.lastChild = id;
  if (!sortsLast) p.nameBits &= ~kChildrenAscending;
  // A key that was looked up can go in at once, because FindSubKey has just emptied deferredKeys_.
  if (unseen) {
    deferredKeys_.push_back(id);
  } else {
    InsertSlot(keySlots_, hash, id, true);
  }
  ++liveKeys_;
  return id;
}

void Hive::IndexDeferredKeys() const {
  auto* self = const_cast<Hive*>(this);
  // The mask and the prefetched addresses below hold only while the table keeps its size. This
  // call also makes the first slots when there are none.
  self->ReserveKeys(deferredKeys_.size());  // no regrowth during the sweep
  std::vector<Slot>& slots = self->keySlots_;
  const std::size_t mask = slots.size() - 1;
  const std::size_t n = deferredKeys_.size();
  // The slots lie at random in a table far bigger than the caches: asking for them well ahead lets their
  // misses overlap instead of coming one after the other.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&slots[keys_[deferredKeys_[i + kAhead]].hash & mask], 1);
    const KeyId id = deferredKeys_[i];
    const KeyRec& k = keys_[id];
    if (k.nameBits & kDead) continue;
    std::size_t slot = k.hash & mask;
    while (slots[slot].id != kNone) slot = (slot + 1) & mask;
    slots[slot] = Slot{id, k.hash};
    ++self->keySlotsUsed_;
  }
  self->deferredKeys_.clear();
  self->deferredKeys_.shrink_to_fit();
}

// Calls fn for each non-empty name until fn returns false, so "\a\\b\" gives "a" and "b". The last
// piece sets start to size + 1, which ends the loop.
template <typename Fn>
static void ForEachName(std::string_view path, Fn&& fn) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start && !fn(path.substr(start, end - start))) return;
    start = end + 1;
  }
}

KeyId Hive::FindPath(std::string_view path) const { return FindPath(Root(), path); }

KeyId Hive::FindPath(KeyId from, std::string_view path) const {
  if (!IsLive(from)) return kNone;
  KeyId key = from;
  ForEachName(path, [&](std::string_view name) {
    key = FindSubKey(key, name);
    return key != kNone;
  });
  return key;
}

KeyId Hive::CreatePath(std::string_view path) {
  KeyId key = Root();
  ForEachName(path, [&](std::string_view name) {
    key = CreateSubKey(key, name);
    return key != kNone;
  });
  return key;
}

// Doubles the size until old and new entries fit the 70% that InsertSlot allows: 100 keys in an
// empty table take 256 slots, because 1000 exceeds 128 * 7 = 896.
void Hive::ReserveKeys(std::size_t more) {
  std::size_t size = keySlots_.empty() ? 16 : keySlots_.size();
  while ((keySlotsUsed_ + more) * 10 > size * 7) size *= 2;
  if (size > keySlots_.size()) Grow(keySlots_, true, size);
}

bool Hive::IsLive(KeyId key) const { return key < keys_.Size() && !(keys_[key].nameBits & kDead); }

void Hive::DeleteKey(KeyId key) {
  if (!IsLive(key)) return;
  std::vector<KeyId> pending;
  if (key == Root()) {
    KeyRec& root = keys_[Root()];
    // What the root still had pending is gone with it, unread.
    for (std::uint32_t s = root.pending; s != kNone; s = sections_[s].next) {
      if (!sections_[s].loaded) ++loadedSections_;
      sections_[s].loaded = true;
    }
    root.pending = kNone;
    for (KeyId c = root.firstChild; c != kNone; c = keys_[c].nextSibling) pending.push_back(c);
    // The root's own values are marked here, because the loop below would mark the root itself
    // dead and uncount it.
    for (ValueId v = root.firstValue; v != kNone; v = NextOf(v)) {
      values_[v].nameBits |= kDead;
      --liveValues_;
    }
    root.firstChild = root.lastChild = root.firstValue = root.lastValue = kNone;
    root.valueCount &= kIndexed;
  } else {
    KeyRec& parent = keys_[keys_[key].parent];
    KeyId prev = kNone;
    for (KeyId c = parent.firstChild; c != key; c = keys_[c].nextSibling) prev = c;
    const KeyId next = keys_[key].nextSibling;
    if (prev == kNone) {
      parent.firstChild = next;
    } else {
      keys_[prev].nextSibling = next;
    }
    // CreateSubKey compares with lastChild and links new keys behind it: left on the dead key,
    // they would hang out of reach of the parent's list.
    if (parent.lastChild == key) parent.lastChild = prev;
    pending.push_back(key);
  }
  // An explicit stack: a deep tree from a hostile file must not exhaust the call stack.
  while (!pending.empty()) {
    const KeyId k = pending.back();
    pending.pop_back();
    KeyRec& rec = keys_[k];
    // Links inside the removed tree stay as they are, and the walk below still follows them.
    // Sections still pending for the key are passed over by LoadAll.
    rec.nameBits |= kDead;
    --liveKeys_;
    for (ValueId v = rec.firstValue; v != kNone; v = NextOf(v)) {
      values_[v].nameBits |= kDead;
      --liveValues_;
    }
    for (KeyId c = rec.firstChild; c != kNone; c = keys_[c].nextSibling) pending.push_back(c);
  }
}

ValueId Hive::FindValue(KeyId key, const Folded& folded, std::uint32_t hash) const {
  const KeyRec& k = keys_[key];
  if (!(k.valueCount & kIndexed)) {
    // The top six bits of the hash pick one of 64 filter bits: hash 0x0C000000 gives bit 3.
    // Deleting a value clears no bit, so a set bit only means that the walk is needed.
    if (!(k.valueBloom & (std::uint64_t{1} << (hash >> 26)))) return kNone;
    for (ValueId id = k.firstValue; id != kNone; id = NextOf(id)) {
      const ValueRec& v = values_[id];
      if (v.hash == hash && EqualLower(FoldedOf(v.base, v.nameBits), folded.Text())) return id;
    }
    return kNone;
  }
  const std::size_t mask = valueSlots_.size() - 1;
  for (std::size_t i = hash & mask; valueSlots_[i].id != kNone; i = (i + 1) & mask) {
    if (valueSlots_[i].hash != hash) continue;
    const ValueRec& v = values_[valueSlots_[i].id];
    if (v.key == key && !(v.nameBits & kDead) && EqualLower(FoldedOf(v.base, v.nameBits), folded.Text()))
      return valueSlots_[i].id;
  }
  return kNone;
}

ValueId Hive::FindValue(KeyId key, std::string_view name) const {
  if (!IsLive(key)) return kNone;
  Load(key);
  const Folded folded(name);
  return FindValue(key, folded, HashLower(folded.Text(), key));
}

ValueView Hive::Value(ValueId value) const { return Value(values_[value]); }

// Links are distances, not ids: value 7 with step 2 leads to 9. PreparedValues can therefore link
// its records before the hive has given them ids.
ValueId Hive::NextOf(ValueId value) const {
  const std::uint32_t step = values_[value].next;
  return step == 0 ? kNone : value + step;
}

void Hive::LinkNext(ValueId value, ValueId next) { values_[value].next = next == kNone ? 0 : next - value; }

ValueView Hive::Value(const ValueRec& v) {
  return ValueView{std::string_view(v.base, v.nameBits & kLengthMask), v.type, {DataOf(v), v.dataLen}};
}

ValueId Hive::SetValue(KeyId key, std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) {
  if (!IsLive(key)) return kNone;
  Load(key);  // what the files gave comes first
  const std::size_t dataLen = std::min<std::size_t>(data.size(), 0xFFFFFFFFu);
  const Folded folded(name);
  const std::uint32_t hash = HashLower(folded.Text(), key);
  const ValueId existing = FindValue(key, folded, hash);
  if (existing != kNone) {
    // The first spelling of the name stays (copied with its folded form); a replacement only brings new data.
    ValueRec& v = values_[existing];
    const std::size_t nameArea = static_cast<std::size_t>(reinterpret_cast<const char*>(DataOf(v)) - v.base);
    // A new piece is taken even for shorter data: views handed out earlier, and `data` itself if
    // it is one of them, point at the old bytes, which stay where they are.
    char* p = arena_.Allocate(nameArea + dataLen);
    std::memcpy(p, v.base, nameArea);
    if (dataLen) std::memcpy(p + nameArea, data.data(), dataLen);
    v.base = p;
    v.type = type;
    v.dataLen = static_cast<std::uint32_t>(dataLen);
    return existing;
  }
  return Append(Stored(arena_, key, name, folded, hash, type, data));
}

// Touches no hive state, so PreparedValues can use it with an arena of its own. The hash must be
// seeded with `key`, as FindValue seeds its own, or the value will not be found.
Hive::ValueRec Hive::Stored(detail::Arena& arena, KeyId key, std::string_view name, const Folded& folded,
                            std::uint32_t hash, std::uint32_t type, std::span<const std::uint8_t> data) {
  const std::size_t dataLen = std::min<std::size_t>(data.size(), 0xFFFFFFFFu);
  char* tail = nullptr;
  const char* stored = StoreName(arena, name, folded, dataLen, &tail);
  if (dataLen) std::memcpy(tail, data.data(), dataLen);
  const auto bits =
      static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), kLengthMask)) | (folded.Ascii() ? 0 : kNonAscii);
  return ValueRec{stored, bits, static_cast<std::uint32_t>(dataLen), type, hash, key, 0};
}

ValueId Hive::Append(const ValueRec& rec) {
  const ValueId id = values_.Push(rec);
  KeyRec& k = keys_[rec.key];
  if (k.lastValue == kNone) {
    k.firstValue = id;
  } else {
    LinkNext(k.lastValue, id);
  }
  k.lastValue = id;
  ++k.valueCount;
  k.valueBloom |= std::uint64_t{1} << (rec.hash >> 26);
  // The count was raised first, and its top bit is the flag. The 32nd value brings the whole list,
  // itself included, into the table; from then on each new value goes in alone.
  if (k.valueCount & kIndexed) {
    InsertSlot(valueSlots_, rec.hash, id, false);
  } else if (k.valueCount >= kIndexThreshold) {
    for (ValueId v = k.firstValue; v != kNone; v = NextOf(v)) InsertSlot(valueSlots_, values_[v].hash, v, false);
    keys_[rec.key].valueCount |= kIndexed;
  }
  ++liveValues_;
  return id;
}

bool Hive::SameName(const ValueRec& a, const ValueRec& b) {
  return a.hash == b.hash && EqualLower(FoldedOf(a.base, a.nameBits), FoldedOf(b.base, b.nameBits));
}

Hive::PreparedValues::PreparedValues(detail::Arena& data, detail::Arena& records) : data_(&data), records_(&records) {}
Hive::PreparedValues::~PreparedValues() = default;

Hive::ValueRec& Hive::PreparedValues::At(std::size_t i) {
  return pages_[i >> PagedArray::kPageBits][i & (PagedArray::kPageSize - 1)];
}

void Hive::PreparedValues::StartKey(KeyId key) {
  runs_.push_back(Run{key, static_cast<std::uint32_t>(size_), 0, 0});
  byHash_.clear();
}

void Hive::PreparedValues::Add(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) {
  Run& run = runs_.back();
  const Folded folded(name);
  // The record is built before the search for an equal name because SameName compares records. For
  // a repeated name, its data is copied once more below.
  ValueRec rec = Stored(*data_, run.key, name, folded, HashLower(folded.Text(), run.key), type, data);
  // A name that comes again replaces the earlier value in its place, with the first spelling, as SetValue does.
  std::size_t same = kNone;
  const std::uint64_t bit = std::uint64_t{1} << (rec.hash >> 26);
  if (!(run.bloom & bit)) {
    // No earlier name of the key has this bit: most keys' names all differ, and need no comparison.
  } else if (run.count <= kIndexThreshold) {
    for (std::size_t i = run.first; i < size_ && same == kNone; ++i) {
      if (SameName(At(i), rec)) same = i;
    }
  } else {
    if (byHash_.empty()) {  // a key with many values: its names by hash from here on
      for (std::size_t i = run.first; i < size_; ++i) byHash_.emplace(At(i).hash, i);
    }
    const auto [from, to] = byHash_.equal_range(rec.hash);
    for (auto it = from; it != to && same == kNone; ++it) {
      if (SameName(At(it->second), rec)) same = it->second;
    }
  }
  if (same != kNone) {
    ValueRec& earlier = At(same);
    const auto nameArea = static_cast<std::size_t>(reinterpret_cast<const char*>(DataOf(earlier)) - earlier.base);
    // Data has to follow the name directly, so the first spelling and the new data are joined in a
    // new piece. The hash and next stay, and with them the value's place in the list.
    char* p = data_->Allocate(nameArea + rec.dataLen);
    std::memcpy(p, earlier.base, nameArea);
    if (rec.dataLen) std::memcpy(p + nameArea, DataOf(rec), rec.dataLen);
    earlier.base = p;
    earlier.type = rec.type;
    earlier.dataLen = rec.dataLen;
    return;
  }
  if ((size_ & (PagedArray::kPageSize - 1)) == 0) {
    pages_.push_back(reinterpret_cast<ValueRec*>(records_->Allocate(PagedArray::kPageSize * sizeof(ValueRec))));
  }
  // The first value of a run gets no link from the record before it, which belongs to another key:
  // that record's next stays 0 and ends its own list.
  if (run.count > 0) At(size_ - 1).next = 1;  // the next record: links are relative, so the pages can move in whole
  if (!byHash_.empty()) byHash_.emplace(rec.hash, size_);
  At(size_) = rec;
  run.bloom |= bit;
  ++run.count;
  ++size_;
}

// The run stays, with no values, because the index given to SetPrepared counts StartKey calls;
// SetPrepared passes over it. Pages wholly past the new size are dropped, as Add takes a new page
// at each multiple of 1024: cutting 1500 values back to 1024 leaves one page.
void Hive::PreparedValues::DropKey() {
  Run& run = runs_.back();
  size_ = run.first;
  run.count = 0;
  run.bloom = 0;
  while (pages_.size() > (size_ + PagedArray::kPageSize - 1) >> PagedArray::kPageBits) pages_.pop_back();
}

void Hive::SetPrepared(PreparedValues& values, std::size_t run) {
  // Done once for the whole batch, even when this run's key is dead. Adopted pages begin on a page
  // border: a hive with 1500 values gives firstId_ 2048, and a run that starts at 5 in the batch
  // then has ids from 2053.
  if (values.firstId_ == kNone) values.firstId_ = values_.AdoptPages(values.pages_, values.size_);
  const PreparedValues::Run& r = values.runs_[run];
  if (!IsLive(r.key) || r.count == 0) return;
  KeyRec& k = keys_[r.key];
  const ValueId first = values.firstId_ + r.first;
  if (k.firstValue != kNone) {
    // The key has values already, which a name may replace: each goes through the look-up.
    for (std::uint32_t i = 0; i < r.count; ++i) {
      const ValueView v = Value(values_[first + i]);
      SetValue(r.key, v.name, v.type, v.data);
    }
    return;
  }
  k.firstValue = first;
  k.lastValue = first + r.count - 1;
  k.valueCount += r.count;
  k.valueBloom |= r.bloom;
  // A key whose values were all deleted may still carry kIndexed, and its look-ups then use the
  // table alone, so even a short run has to go in.
  if ((k.valueCount & kIndexed) || k.valueCount >= kIndexThreshold) {
    for (ValueId v = first; v != kNone; v = NextOf(v)) InsertSlot(valueSlots_, values_[v].hash, v, false);
    k.valueCount |= kIndexed;
  }
  liveValues_ += r.count;
}

bool Hive::DeleteValue(KeyId key, std::string_view name) {
  // This look-up also loads what is pending for the key, so a value deleted here cannot come back
  // from a section parsed later.
  const ValueId id = FindValue(key, name);
  if (id == kNone) return false;
  KeyRec& k = keys_[key];
  ValueId prev = kNone;
  for (ValueId v = k.firstValue; v != id; v = NextOf(v)) prev = v;
  const ValueId next = NextOf(id);
  if (prev == kNone) {
    k.firstValue = next;
  } else {
    LinkNext(prev, next);
  }
  if (k.lastValue == id) k.lastValue = prev;
  --k.valueCount;
  values_[id].nameBits |= kDead;
  --liveValues_;
  return true;
}

std::string_view Hive::KeyName(KeyId key) const {
  const KeyRec& k = keys_[key];
  return {k.name, k.nameBits & kLengthMask};
}

KeyId Hive::Parent(KeyId key) const { return keys_[key].parent; }

std::string Hive::KeyPath(KeyId key) const {
  std::vector<std::string_view> names;
  for (KeyId k = key; k != Root() && k != kNone; k = keys_[k].parent) names.push_back(KeyName(k));
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '\\';
    path += *it;
  }
  return path;
}

KeyId Hive::FirstSubKey(KeyId key) const { return IsLive(key) ? keys_[key].firstChild : kNone; }
KeyId Hive::NextSibling(KeyId key) const { return keys_[key].nextSibling; }
ValueId Hive::FirstValue(KeyId key) const {
  if (!IsLive(key)) return kNone;
  Load(key);
  return keys_[key].firstValue;
}
ValueId Hive::NextValue(ValueId value) const { return NextOf(value); }

std::uint32_t Hive::AddSource(std::shared_ptr<SectionSource> source) {
  if (sources_.size() >= 0xFFFF) return kNone;
  sources_.push_back(std::move(source));
  return static_cast<std::uint32_t>(sources_.size() - 1);
}

void Hive::AddSection(KeyId key, std::uint32_t source, std::uint64_t offset, std::uint32_t length) {
  const auto id = static_cast<std::uint32_t>(sections_.Size());
  sections_.Push(Section{offset, length, key, kNone, id, static_cast<std::uint16_t>(source), false});
  KeyRec& k = keys_[key];
  if (k.pending == kNone) {
    k.pending = id;
    return;
  }
  // Appending needs no walk, because the first pending section knows the last. Sections 4, 7 and 9
  // of one key are linked 4 to 7 to 9, and section 4 holds last = 9.
  Section& first = sections_[k.pending];
  sections_[first.last].next = id;
  first.last = id;
}

void Hive::LoadSection(std::uint32_t id, bool sequential) {
  Section& section = sections_[id];
  // Applying a section calls back into the hive, where SetValue calls Load again: the flag makes
  // that call return at once instead of parsing the same section without end.
  loading_ = true;
  {
    // On failure the key stays pending: the next ask parses the section again, and reports it again.
    ScopeExit done([this] { loading_ = false; });
    sources_[section.source]->Load(*this, section, sequential);
  }
  section.loaded = true;
  ++loadedSections_;
  KeyRec& k = keys_[section.key];
  // Read before the head moves on and then handed to the new head, which is where AddSection looks
  // for it.
  const std::uint32_t last = k.pending != kNone ? sections_[k.pending].last : kNone;
  while (k.pending != kNone && sections_[k.pending].loaded) k.pending = sections_[k.pending].next;
  if (k.pending != kNone) sections_[k.pending].last = last;
}

void Hive::Load(KeyId key) const {
  if (loading_ || !IsLive(key) || keys_[key].pending == kNone) return;
  auto* self = const_cast<Hive*>(this);
  while (keys_[key].pending != kNone) self->LoadSection(keys_[key].pending, false);
}

void Hive::LoadAll() const {
  if (loading_) return;
  auto* self = const_cast<Hive*>(this);
  // In the order the sections were added, which is file order: the first damaged one is the one reported.
  while (nextSection_ < sections_.Size()) {
    const auto id = static_cast<std::uint32_t>(nextSection_);
    if (!sections_[id].loaded) {
      if (IsLive(sections_[id].key)) {
        self->LoadSection(id, true);
      } else {
        self->sections_[id].loaded = true;
        ++self->loadedSections_;
      }
    }
    // Reached only when nothing was thrown, so after a damaged section the next call starts at
    // that section again.
    ++self->nextSection_;
  }
}

std::size_t Hive::MemoryUsed() const {
  const auto paged = [](std::size_t n, std::size_t item) {
    const std::size_t page = detail::PagedArray<char>::kPageSize;
    // Records are counted in whole pages of 1024: 1025 keys count as 2048.
    return (n + page - 1) / page * page * item;
  };
  return arena_.BytesReserved() + paged(keys_.Size(), sizeof(KeyRec)) + paged(values_.Size(), sizeof(ValueRec)) +
         paged(sections_.Size(), sizeof(Section)) + (keySlots_.capacity() + valueSlots_.capacity()) * sizeof(Slot) +
         deferredKeys_.capacity() * sizeof(KeyId) + sources_.capacity() * sizeof(sources_[0]);
}

}  // namespace quarn::platform::registry
