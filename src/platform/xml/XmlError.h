#pragma once
#include <stdexcept>
#include <string>

namespace quarn::platform::xml {

// Raised when an XML document cannot be read or parsed; carries the file name and the parser's message.
class EXmlError : public std::runtime_error {
public:
  EXmlError(const std::string& message, std::string fileName)
      : std::runtime_error(message), fileName_(std::move(fileName)) {}
  const std::string& FileName() const { return fileName_; }

private:
  std::string fileName_;
};

}  // namespace quarn::platform::xml
