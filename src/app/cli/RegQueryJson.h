#pragma once
// The `reg query --json` document, written key by key as the walk reaches them, laid out exactly as a JSON
// library's two-space dump of the whole document would be (object fields in name order), so that a tree of
// any size is printed without being held.
#include <ostream>
#include <string>
#include <string_view>

#include "platform/registry/RegistryQuery.h"

namespace quarn::app {

class RegQueryJsonWriter {
public:
  explicit RegQueryJsonWriter(std::ostream& out) : out_(out) {}
  void Key(const platform::registry::KeyVisit& key);
  // Closes the document (after at least one key) and flushes it.
  void Finish();

private:
  void Value(const platform::registry::ValueView& value);
  void Flush();

  std::ostream& out_;
  std::string buffer_;
  bool first_ = true;
};

}  // namespace quarn::app
