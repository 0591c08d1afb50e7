#pragma once
// The run-time library's registry accessor over a RegistryStore: a root key (HKEY_CURRENT_USER), an access
// mask for the keys it opens, and one currently open key. Failures to open are results (false); reading a
// value of the wrong type, a short buffer, or a refused write raise ERegistryException naming the value.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"

namespace quarn::platform::registry {

struct DataInfo {
  std::uint32_t type = REG_NONE;
  int size = 0;  // bytes
};

class Registry {
public:
  // An empty store stands for an empty registry, kept in memory.
  explicit Registry(std::shared_ptr<RegistryStore> store, std::uint32_t access = KEY_READ);
  ~Registry();  // closes the open key, saving what was written
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  std::uint32_t Access() const { return access_; }
  // For later OpenKey calls; the key already open keeps the access it was opened with.
  void SetAccess(std::uint32_t access) { access_ = access; }

  // "\X" is taken from the root; "X" from the open key, or from the root when none is open. Creating a
  // missing key needs KEY_CREATE_SUB_KEY in the access mask. On failure the open key stays as it was.
  bool OpenKey(std::string_view key, bool canCreate);
  bool OpenKeyReadOnly(std::string_view key);
  // Saves the overlay when this key was written; afterwards no key is open.
  void CloseKey();

  std::optional<DataInfo> GetDataInfo(std::string_view name) const;
  int GetDataSize(std::string_view name) const;  // -1 when missing
  bool ValueExists(std::string_view name) const;
  std::string ReadString(std::string_view name) const;  // "" when missing
  std::int32_t ReadInteger(std::string_view name) const;  // raises when missing or not REG_DWORD
  bool ReadBool(std::string_view name) const;
  int ReadBinaryData(std::string_view name, void* buffer, int bufferSize) const;  // 0 when missing
  void WriteInteger(std::string_view name, std::int32_t value);

  RegistryStore& Store() { return *store_; }

private:
  // The path from the root that `key` names, written over `out`.
  void Resolve(std::string_view key, std::string& out) const;
  RegistryStore::LocatedKey Locate(std::string_view key, const std::string& path) const;
  std::optional<ValueView> Find(std::string_view name) const;
  // Whether `key` names the key held last (open, or closed since) as it was named then, from the root, and the
  // store has not changed since: an element opens the same key for one item after another.
  bool HeldAgain(std::string_view key) const;
  // Holds the key at resolved_, opened as `key`.
  void HoldResolved(std::string_view key, const RegistryStore::LocatedKey& located, std::uint32_t access, bool written);
  // Closes the key held and holds the one at path_, opened with that access; `written` when opening created it.
  void Hold(RegistryStore::LocatedKey located, std::uint32_t access, bool written);

  std::shared_ptr<RegistryStore> store_;
  std::uint32_t access_;
  bool open_ = false;
  std::string path_;  // of the open key, or of the key held last once closed
  mutable RegistryStore::LocatedKey located_;  // where path_ lies in the store's hives
  std::string resolved_;  // the path an open is trying, kept for its room
  std::string heldAsGiven_;  // the key path_ was opened as
  bool heldFromRoot_ = false;  // whether heldAsGiven_ was taken from the root
  std::uint32_t currentAccess_ = 0;
  bool written_ = false;
};

}  // namespace quarn::platform::registry
