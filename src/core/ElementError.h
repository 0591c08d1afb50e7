#pragma once
#include <stdexcept>
#include <string>

namespace quarn::shortcut::core {

// An element that failed while it was created, asked whether it is usable, or populated: what() is the
// element's name, a colon and the original error's text; the original error is nested (std::rethrow_if_nested).
class ElementError : public std::runtime_error {
public:
  ElementError(const std::string& elementName, const std::string& message)
      : std::runtime_error(elementName + ": " + message) {}
};

}  // namespace quarn::shortcut::core
