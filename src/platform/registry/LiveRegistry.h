#pragma once
// The operating system's own HKEY_CURRENT_USER, where it has one (Windows): read one key at a time, when the
// program first asks for it, into the registry store's hive. Only Vindra's own settings key is ever written.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::platform::registry {

struct LiveValue {
  std::string name;  // UTF-8; "" for the default value
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

struct LiveKey {
  std::vector<std::string> subKeys;  // names as the registry spells them, in its order
  std::vector<LiveValue> values;  // in the registry's order
};

class LiveRegistry {
public:
  virtual ~LiveRegistry() = default;
  // The key below HKEY_CURRENT_USER ("\"-separated, names in any case); nullopt when it is missing or cannot be
  // read.
  virtual std::optional<LiveKey> ReadKey(std::string_view path) = 0;
  // Creates the key (with its parents) and sets the value; false with the system's reason in `error`.
  virtual bool WriteValue(std::string_view path, std::string_view name, std::uint32_t type,
                          const std::vector<std::uint8_t>& data, std::string& error) = 0;
  virtual bool CreateKey(std::string_view path, std::string& error) = 0;
  // For messages: "the Windows registry".
  virtual std::string Description() const = 0;
};

// The system's registry; nullptr where the system has none (Linux: the imported files stand in for it).
std::unique_ptr<LiveRegistry> OpenLiveRegistry();

}  // namespace quarn::platform::registry
