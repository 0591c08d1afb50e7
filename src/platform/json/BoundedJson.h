#pragma once
// JSON from files named by outside input: parsed by the library's document builder with a bound on nesting,
// and emptied leaves first when it goes. The library's own destructor first copies each array's or object's
// elements into a new list; when memory has run out that allocation fails inside a destructor, which ends the
// process. A document that holds its tree in a BoundedJson never does.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace quarn::platform::json {

// Why a text is no document; what() is the detail without a file name ("nested deeper than 32 levels",
// "syntax error while parsing value - invalid literal; last read: 'x'" with its line and column).
class JsonParseError : public std::runtime_error {
public:
  enum class Reason { Syntax, TooDeep, OutOfMemory };
  JsonParseError(Reason reason, const std::string& detail) : std::runtime_error(detail), reason_(reason) {}
  Reason Why() const { return reason_; }

private:
  Reason reason_;
};

class BoundedJson {
public:
  // The deepest nesting a caller may allow.
  static constexpr int kDepthLimit = 128;

  // Parses `text`, refusing arrays and objects nested deeper than `maxDepth` (at most kDepthLimit); throws
  // JsonParseError (memory running out while parsing is Reason::OutOfMemory).
  BoundedJson(std::string_view text, int maxDepth);
  ~BoundedJson();
  BoundedJson(const BoundedJson&) = delete;
  BoundedJson& operator=(const BoundedJson&) = delete;

  const nlohmann::json& Root() const { return root_; }

private:
  void Empty() noexcept;

  nlohmann::json root_;
};

}  // namespace quarn::platform::json
