#pragma once
#include <stdexcept>
#include <string>

namespace quarn::platform::registry {

// The registry's own error: a value of the wrong type, a buffer too small, a write refused. It names the value.
class ERegistryException : public std::runtime_error {
public:
  ERegistryException(const std::string& message, std::string valueName)
      : std::runtime_error(message), valueName_(std::move(valueName)) {}
  const std::string& ValueName() const { return valueName_; }

private:
  std::string valueName_;
};

}  // namespace quarn::platform::registry
