// HKEY_CURRENT_USER through the registry functions of Windows: a key is opened for reading, its subkeys and
// values are enumerated whole, and it is closed again; nothing is held open between reads.
#include "platform/registry/LiveRegistry.h"

// Last: its macros take the names of our own constants.
#include "platform/WindowsApi.h"
#include "platform/windows/SystemText.h"

namespace quarn::platform::registry {
namespace {

// Turns a UTF-8 key path into the form the registry calls accept. A separator is kept only between
// two names, so `\Software\\Wine\` becomes `Software\Wine`, and a path of separators alone becomes
// empty, which ReadKey takes as the root.
std::wstring KeyPath(std::string_view path) {
  std::wstring wide = windows::Widen(path);
  // Windows refuses a leading separator; doubled ones name no key, as in the imported files.
  std::wstring out;
  for (wchar_t c : wide) {
    if (c == L'\\' && (out.empty() || out.back() == L'\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == L'\\') out.pop_back();
  return out;
}

// Owns one open key and closes it on every way out of a method, early returns included. Copying is
// deleted because two owners would close the same handle twice.
class KeyHandle {
public:
  KeyHandle() = default;
  ~KeyHandle() {
    if (key_) ::RegCloseKey(key_);
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  // For the out parameter of an open or create call. It overwrites the handle without closing an
  // earlier one, so use it once for each KeyHandle.
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

class WindowsRegistry final : public LiveRegistry {
public:
  // Returns nullopt when the key can't be opened or queried; a key that exists but is empty gives
  // a LiveKey with empty lists.
  std::optional<LiveKey> ReadKey(std::string_view path) override {
    const std::wstring wide = KeyPath(path);
    KeyHandle key;
    // A null subkey name opens HKEY_CURRENT_USER itself, which is how an empty path reads the
    // root.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide.empty() ? nullptr : wide.c_str(), 0, KEY_READ, key.Out()) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxData = 0;
    // The longest name lengths come back in characters without the terminator, and the longest
    // data in bytes; they size the buffers below so that one call per entry is normally enough.
    if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                           &maxValueName, &maxData, nullptr, nullptr) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    LiveKey result;
    // Names may grow between the query and the enumeration: a name that no longer fits gets a bigger buffer.
    std::wstring name(std::max<DWORD>(maxSubKey, maxValueName) + 2, L'\0');
    for (DWORD i = 0;; ++i) {
      // Both an input and an output: the buffer size going in, the name's length without
      // terminator coming out. It has to be set again for every call.
      DWORD length = static_cast<DWORD>(name.size());
      const LSTATUS status = ::RegEnumKeyExW(key.Get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_MORE_DATA) {
        name.resize(name.size() * 2 + 256);
        // Cancels the loop's increment so that the same index is asked for again with the bigger
        // buffer. At index 0 the unsigned value wraps round and the increment brings it back to 0.
        --i;
        continue;
      }
      if (status != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS
      result.subKeys.push_back(windows::Narrow(std::wstring_view(name.data(), length)));
    }
    // At least one byte, so that data() points to a real buffer even when every value is empty.
    std::vector<std::uint8_t> data(std::max<DWORD>(maxData, 1));
    for (DWORD i = 0;; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      DWORD type = 0;
      DWORD size = static_cast<DWORD>(data.size());
      const LSTATUS status = ::RegEnumValueW(key.Get(), i, name.data(), &length, nullptr, &type, data.data(), &size);
      if (status == ERROR_MORE_DATA) {
        // The status doesn't say whether the name or the data was too long, so both buffers grow
        // before the same index is retried.
        name.resize(name.size() * 2 + 256);
        data.resize(std::max<std::size_t>(data.size() * 2, size));
        --i;
        continue;
      }
      if (status != ERROR_SUCCESS) break;
      // Only the first `size` bytes belong to this value; the rest of the shared buffer may be
      // left over from an earlier one.
      result.values.push_back(
          {windows::Narrow(std::wstring_view(name.data(), length)), type, {data.begin(), data.begin() + size}});
    }
    return result;
  }

  bool CreateKey(std::string_view path, std::string& error) override {
    KeyHandle key;
    return Create(path, key, error);
  }

  // Creates the key first if it is missing. The data is stored byte for byte under the given type,
  // so string types need their UTF-16 terminator in `data` already. An empty name sets the key's
  // default value.
  bool WriteValue(std::string_view path, std::string_view name, std::uint32_t type,
                  const std::vector<std::uint8_t>& data, std::string& error) override {
    KeyHandle key;
    if (!Create(path, key, error)) return false;
    const std::wstring wideName = windows::Widen(name);
    const LSTATUS status = ::RegSetValueExW(key.Get(), wideName.c_str(), 0, type, data.data(),
                                            static_cast<DWORD>(data.size()));
    if (status != ERROR_SUCCESS) {
      error = windows::ErrorText(static_cast<DWORD>(status));
      return false;
    }
    return true;
  }

  std::string Description() const override { return "the Windows registry"; }

private:
  // Opens the key if it exists and otherwise creates it along with any missing parents, so calling
  // it again does no harm. On failure `error` holds the system's text and `key` stays unopened.
  static bool Create(std::string_view path, KeyHandle& key, std::string& error) {
    const std::wstring wide = KeyPath(path);
    const LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_READ | KEY_WRITE, nullptr, key.Out(), nullptr);
    if (status != ERROR_SUCCESS) {
      error = windows::ErrorText(static_cast<DWORD>(status));
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<LiveRegistry> OpenLiveRegistry() { return std::make_unique<WindowsRegistry>(); }

}  // namespace quarn::platform::registry
