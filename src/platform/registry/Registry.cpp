#include "platform/registry/Registry.h"

#include <cstring>

#include "platform/text/Text.h"

namespace quarn::platform::registry {

namespace {

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// The message names the value and its key, so that whoever reads it can find the value that is wrong.
[[noreturn]] void Raise(const char* what, std::string_view name, std::string_view key) {
  throw ERegistryException(std::string(what) + " " + Quoted(name) + " in HKEY_CURRENT_USER\\" + std::string(key),
                           std::string(name));
}

// Without empty names: the paths the elements give mostly are.
bool IsNormal(std::string_view path) {
  return !path.empty() && path.front() != '\\' && path.back() != '\\' && path.find("\\\\") == std::string_view::npos;
}

// The path with empty names dropped, so that equal keys get equal paths; written over `out`, whose room is kept.
void Normalise(std::string_view path, std::string& out) {
  if (IsNormal(path)) {
    out.assign(path);
    return;
  }
  if (path.starts_with('\\') && IsNormal(path.substr(1))) {  // from the root
    out.assign(path.substr(1));
    return;
  }
  out.clear();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
}

bool FromRoot(std::string_view key, bool open) { return !open || (!key.empty() && key.front() == '\\'); }

}  // namespace

Registry::Registry(std::shared_ptr<RegistryStore> store, std::uint32_t access)
    : store_(store ? std::move(store) : std::make_shared<RegistryStore>()), access_(access) {}

Registry::~Registry() { CloseKey(); }

bool Registry::HeldAgain(std::string_view key) const {
  return heldFromRoot_ && FromRoot(key, open_) && key == heldAsGiven_ && located_.Exists() && store_->Current(located_);
}

RegistryStore::LocatedKey Registry::Locate(std::string_view key, const std::string& path) const {
  // Below the open key: only the names below it are walked.
  if (!FromRoot(key, open_) && store_->Current(located_)) return store_->Locate(located_, key);
  return store_->Locate(path);
}

void Registry::Resolve(std::string_view key, std::string& out) const {
  if (!FromRoot(key, open_)) {
    out.assign(path_).append(1, '\\').append(key);
    if (!IsNormal(out)) {
      const std::string joined = out;
      Normalise(joined, out);
    }
    return;
  }
  Normalise(key, out);
}

bool Registry::OpenKey(std::string_view key, bool canCreate) {
  if (HeldAgain(key)) {
    Hold(located_, access_, false);
    return true;
  }
  Resolve(key, resolved_);
  RegistryStore::LocatedKey located = Locate(key, resolved_);
  bool created = false;
  if (!located.Exists()) {
    // Our imported files are read only, but a reader must not create keys in the overlay either.
    if (!canCreate || !(access_ & KEY_CREATE_SUB_KEY)) return false;
    if (store_->CreateOverlayKey(resolved_) == kNone) return false;
    created = true;
  }
  HoldResolved(key, located, access_, created);
  return true;
}

bool Registry::OpenKeyReadOnly(std::string_view key) {
  if (HeldAgain(key)) {
    Hold(located_, KEY_READ, false);
    return true;
  }
  Resolve(key, resolved_);
  const RegistryStore::LocatedKey located = Locate(key, resolved_);
  if (!located.Exists()) return false;
  HoldResolved(key, located, KEY_READ, false);
  return true;
}

void Registry::HoldResolved(std::string_view key, const RegistryStore::LocatedKey& located, std::uint32_t access,
                            bool written) {
  const bool fromRoot = FromRoot(key, open_);
  // Swapped, not copied: both texts keep their room for the next open.
  path_.swap(resolved_);
  heldAsGiven_.assign(key);
  heldFromRoot_ = fromRoot;
  Hold(located, access, written);
}

void Registry::Hold(RegistryStore::LocatedKey located, std::uint32_t access, bool written) {
  CloseKey();
  open_ = true;
  located_ = located;
  currentAccess_ = access;
  written_ = written;
}

void Registry::CloseKey() {
  if (open_ && written_) store_->SaveOverlay();
  open_ = false;
  // The path and where it lies stay, for a next open of the same key; nothing reads them while none is open.
  currentAccess_ = 0;
  written_ = false;
}

std::optional<ValueView> Registry::Find(std::string_view name) const {
  // A key opened without the right to query values reads as one without values, as Windows answers.
  if (!open_ || !(currentAccess_ & KEY_QUERY_VALUE)) return std::nullopt;
  // Found once per key, not per value; found again after the store's keys changed.
  if (!store_->Current(located_)) located_ = store_->Locate(path_);
  return store_->FindValue(located_, name);
}

std::optional<DataInfo> Registry::GetDataInfo(std::string_view name) const {
  const std::optional<ValueView> v = Find(name);
  if (!v) return std::nullopt;
  return DataInfo{v->type, static_cast<int>(std::min<std::size_t>(v->data.size(), 0x7FFFFFFF))};
}

int Registry::GetDataSize(std::string_view name) const {
  const std::optional<DataInfo> info = GetDataInfo(name);
  return info ? info->size : -1;
}

bool Registry::ValueExists(std::string_view name) const { return Find(name).has_value(); }

std::string Registry::ReadString(std::string_view name) const {
  const std::optional<ValueView> v = Find(name);
  if (!v) return {};
  if (v->type != REG_SZ && v->type != REG_EXPAND_SZ) Raise("Invalid data type for", name, path_);
  // The text runs to its first null character; expandable strings are not expanded.
  std::u16string units(v->data.size() / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), v->data.data(), units.size() * 2);
  const std::size_t end = units.find(u'\0');
  if (end != std::u16string::npos) units.resize(end);
  return text::Utf16ToUtf8(units);
}

std::int32_t Registry::ReadInteger(std::string_view name) const {
  const std::optional<ValueView> v = Find(name);
  if (!v) Raise("Failed to get data for", name, path_);
  if (v->type != REG_DWORD) Raise("Invalid data type for", name, path_);
  if (v->data.size() > 4) Raise("Failed to get data for", name, path_);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < v->data.size(); ++i) value |= static_cast<std::uint32_t>(v->data[i]) << (8 * i);
  return static_cast<std::int32_t>(value);
}

bool Registry::ReadBool(std::string_view name) const { return ReadInteger(name) != 0; }

int Registry::ReadBinaryData(std::string_view name, void* buffer, int bufferSize) const {
  const std::optional<ValueView> v = Find(name);
  if (!v) return 0;
  // Binary is REG_BINARY and every type the accessor does not classify as a string or an integer.
  if (v->type == REG_SZ || v->type == REG_EXPAND_SZ || v->type == REG_DWORD)
    Raise("Invalid data type for", name, path_);
  if (bufferSize < 0 || v->data.size() > static_cast<std::size_t>(bufferSize)) {
    Raise("Buffer too small for the data of", name, path_);
  }
  if (!v->data.empty()) std::memcpy(buffer, v->data.data(), v->data.size());
  return static_cast<int>(v->data.size());
}

void Registry::WriteInteger(std::string_view name, std::int32_t value) {
  if (!open_ || !(currentAccess_ & KEY_SET_VALUE)) Raise("Failed to set data for", name, path_);
  const auto u = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                 static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  if (!store_->WriteValue(path_, name, REG_DWORD, bytes)) Raise("Failed to set data for", name, path_);
  written_ = true;
}

}  // namespace quarn::platform::registry
