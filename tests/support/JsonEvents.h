#pragma once
// Every event a JSON SAX reader hands over, written down in order, so that two readers can be compared.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

struct JsonEvents {
  std::vector<std::string> events;

  bool null() { return Add("null"); }
  bool boolean(bool value) { return Add(value ? "true" : "false"); }
  bool number_integer(std::int64_t value) { return Add("i" + std::to_string(value)); }
  bool number_unsigned(std::uint64_t value) { return Add("u" + std::to_string(value)); }
  bool number_float(double, const std::string& text) { return Add("f" + text); }
  bool string(std::string& value) { return Add("s" + value); }
  bool binary(nlohmann::json::binary_t&) { return Add("binary"); }
  bool start_object(std::size_t) { return Add("{"); }
  bool end_object() { return Add("}"); }
  bool start_array(std::size_t) { return Add("["); }
  bool end_array() { return Add("]"); }
  bool key(std::string& value) { return Add("k" + value); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    events.push_back("error");
    return false;
  }

  // Whether these events begin `other`'s.
  bool Begins(const JsonEvents& other) const {
    return events.size() <= other.events.size() && std::equal(events.begin(), events.end(), other.events.begin());
  }

private:
  bool Add(std::string event) {
    events.push_back(std::move(event));
    return true;
  }
};

}  // namespace quarn::test
