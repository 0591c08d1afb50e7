/*
 * Turns names into 16-bit atoms and back. A map leads from the case-folded name to its atom, and
 * the atom's distance from kFirstStringAtom is its slot in a vector of counted entries. Add and
 * Delete change the map and the vector together under one mutex, so a key in the map has a filled
 * slot. Names such as "#123" are settled before the lock and touch neither.
 */
#include "platform/AtomTable.h"

#include "platform/Environment.h"
#include "platform/text/Text.h"

namespace quarn::platform {

std::shared_ptr<AtomTable> AtomTable::Global() {
  static const std::shared_ptr<AtomTable> table = std::make_shared<AtomTable>();
  return table;
}

// The caller holds the mutex. An atom below kFirstStringAtom gives a negative difference, which
// becomes a huge slot and so nullptr.
const AtomTable::Entry* AtomTable::At(std::uint16_t atom) const {
  const std::size_t slot = atom - kFirstStringAtom;
  return slot < entries_.size() && entries_[slot] ? &*entries_[slot] : nullptr;
}

std::optional<std::uint16_t> AtomTable::IntegerAtom(std::string_view name) {
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;  // "#abc" is an ordinary string atom
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Stopping here keeps value from overflowing on long digit strings: "#49152" gives 0, while
    // "#49151" passes.
    if (value >= kFirstStringAtom) return std::uint16_t{0};
  }
  return static_cast<std::uint16_t>(value);
}

std::uint16_t AtomTable::Add(std::string_view name) {
  if (const auto integer = IntegerAtom(name)) {
    if (*integer == 0) SetLastError(ERROR_INVALID_PARAMETER);
    return *integer;
  }
  if (name.empty() || text::Utf16Length(name) > kMaxNameLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string key = text::FoldCase(name);
  std::lock_guard lock(mutex_);
  // A name already present keeps the spelling it was first added with; only its count grows.
  if (auto it = byKey_.find(key); it != byKey_.end()) {
    ++entries_[it->second - kFirstStringAtom]->count;
    return it->second;
  }
  for (std::size_t tried = 0; tried < kSlots; ++tried) {
    // The search wraps round: with next_ at 16383, the second try is slot 0.
    const std::size_t slot = (next_ + tried) % kSlots;
    if (slot < entries_.size() && entries_[slot]) continue;
    if (slot >= entries_.size()) entries_.resize(slot + 1);
    const auto atom = static_cast<std::uint16_t>(kFirstStringAtom + slot);
    entries_[slot] = Entry{std::string(name), key, 1};
    byKey_.emplace(std::move(key), atom);
    next_ = (slot + 1) % kSlots;
    return atom;
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return 0;
}

bool AtomTable::Delete(std::uint16_t atom) {
  if (atom < kFirstStringAtom) {
    if (atom == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    return true;
  }
  std::lock_guard lock(mutex_);
  if (!At(atom)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  auto& entry = entries_[atom - kFirstStringAtom];
  if (--entry->count == 0) {
    // The map entry goes first, because the key it is found by lives in the slot that reset()
    // empties.
    byKey_.erase(entry->key);
    entry.reset();
  }
  return true;
}

std::uint16_t AtomTable::Find(std::string_view name) const {
  if (const auto integer = IntegerAtom(name)) {
    if (*integer == 0) SetLastError(ERROR_INVALID_PARAMETER);
    return *integer;
  }
  std::lock_guard lock(mutex_);
  if (auto it = byKey_.find(text::FoldCase(name)); it != byKey_.end()) return it->second;
  SetLastError(ERROR_FILE_NOT_FOUND);
  return 0;
}

std::optional<std::string> AtomTable::Name(std::uint16_t atom) const {
  if (atom == 0) return std::nullopt;
  if (atom < kFirstStringAtom) return "#" + std::to_string(atom);
  std::lock_guard lock(mutex_);
  const Entry* entry = At(atom);
  if (!entry) return std::nullopt;
  return entry->name;
}

std::uint32_t AtomTable::RefCount(std::uint16_t atom) const {
  if (atom < kFirstStringAtom) return 0;
  std::lock_guard lock(mutex_);
  const Entry* entry = At(atom);
  return entry ? entry->count : 0;
}

std::size_t AtomTable::Size() const {
  std::lock_guard lock(mutex_);
  return byKey_.size();
}

}  // namespace quarn::platform
