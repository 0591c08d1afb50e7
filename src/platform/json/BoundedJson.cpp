#include "platform/json/BoundedJson.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <new>

#include "platform/json/ParseErrorText.h"

namespace quarn::platform::json {
namespace {

using nlohmann::json;

// The library's document builder, stopping at a depth, so that the tear-down below has a bounded path.
class BoundedDomParser : public nlohmann::detail::json_sax_dom_parser<json> {
public:
  BoundedDomParser(json& root, int maxDepth) : json_sax_dom_parser(root, true), maxDepth_(maxDepth) {}
  bool start_object(std::size_t elements) {
    Enter();
    return json_sax_dom_parser::start_object(elements);
  }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool start_array(std::size_t elements) {
    Enter();
    return json_sax_dom_parser::start_array(elements);
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

private:
  void Enter() {
    if (++depth_ > maxDepth_) {
      throw JsonParseError(JsonParseError::Reason::TooDeep,
                           "nested deeper than " + std::to_string(maxDepth_) + " levels");
    }
  }
  int maxDepth_;
  int depth_ = 0;
};

void RemoveLast(json& node) noexcept {
  if (node.is_array()) {
    node.get_ref<json::array_t&>().pop_back();
  } else {
    auto& members = node.get_ref<json::object_t&>();
    members.erase(std::prev(members.end()));
  }
}

}  // namespace

BoundedJson::BoundedJson(std::string_view text, int maxDepth) {
  try {
    BoundedDomParser builder(root_, std::min(maxDepth, kDepthLimit));
    json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::bad_alloc&) {
    Empty();
    throw JsonParseError(JsonParseError::Reason::OutOfMemory, "out of memory while reading it");
  } catch (const json::exception& e) {
    Empty();
    // A syntax error, or a number too large for any type.
    throw JsonParseError(JsonParseError::Reason::Syntax, ParseErrorText(e));
  } catch (...) {
    Empty();
    throw;
  }
}

BoundedJson::~BoundedJson() { Empty(); }

// Leaves first: removing the last element of a list allocates nothing, and the path needs no memory of its own.
void BoundedJson::Empty() noexcept {
  std::array<json*, kDepthLimit + 2> path{};
  std::size_t depth = 0;
  path[depth++] = &root_;
  while (depth > 0) {
    json& node = *path[depth - 1];
    if (!node.is_structured() || node.empty()) {
      if (--depth > 0) RemoveLast(*path[depth - 1]);
      continue;
    }
    json& last = node.is_array() ? node.get_ref<json::array_t&>().back()
                                 : std::prev(node.get_ref<json::object_t&>().end())->second;
    if (depth < path.size()) {
      path[depth++] = &last;
    } else {
      RemoveLast(node);  // deeper than the parser lets through: cannot happen
    }
  }
}

}  // namespace quarn::platform::json
