#pragma once
// Access to the registry below HKEY_CURRENT_USER, one open key at a time.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "platform/registry/RegistryError.h"

namespace quarn::shortcut::repository {

using platform::KEY_ALL_ACCESS;
using platform::KEY_READ;
using platform::registry::ERegistryException;

class IRegistryRepository {
public:
  virtual ~IRegistryRepository() = default;
  // Closes the open key, writing out its changes; harmless when none is open.
  virtual void CloseKey() = 0;
  // Opens an existing key for reading; false (current key unchanged) when missing or unreadable.
  virtual bool OpenKeyReadOnly(const std::string& AKey) = 0;
  // Opens with the repository's access mask, creating missing keys when ACanCreate; false on failure.
  virtual bool OpenKey(const std::string& AKey, bool ACanCreate) = 0;
  // The access mask of later OpenKey calls.
  virtual void SetAccess(std::uint32_t AAccess) = 0;
  virtual bool ValueExists(const std::string& ASection) = 0;
  // Size of the value's data in bytes (strings: UTF-16 with terminator); -1 when missing.
  virtual int GetDataSize(const std::string& ASection) = 0;
  // The string value; "" when missing; raises ERegistryException for a value of another type.
  virtual std::string ReadString(const std::string& AName) = 0;
  // Integer value is not zero; raises when missing or not an integer.
  virtual bool ReadBool(const std::string& ASection) = 0;
  // Raises when missing or not an integer.
  virtual std::int32_t ReadInteger(const std::string& ASection) = 0;
  // The value when it exists and is an integer, else ADefault; never raises for that.
  virtual std::int32_t ReadInteger(const std::string& ASection, std::int32_t ADefault) = 0;
  // Copies the bytes and returns their number; 0 when missing; raises when not binary or larger than the buffer.
  virtual int ReadBinaryData(const std::string& AKeyName, void* ABuffer, int ABufferSize) = 0;
  // Writes an integer value into the open key; raises when it cannot be written.
  virtual void WriteInteger(const std::string& ASection, std::int32_t AValue) = 0;
};

using IRegistryRepositoryPtr = std::shared_ptr<IRegistryRepository>;

}  // namespace quarn::shortcut::repository
