#pragma once
// The `reg query --json` document, written key by key as the walk reaches them, laid out exactly as a JSON
// library's two-space dump of the whole document would be (object fields in name order), so that a tree of
// any size is printed without being held.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryQuery.h"

namespace quarn::app {

class RegQueryJsonWriter {
public:
  explicit RegQueryJsonWriter(std::ostream& out);
  ~RegQueryJsonWriter();
  // A key as the walk hands it out. Its values' names and data are not copied: they must stay as they are until
  // Finish (a walk's store does). A big tree's keys are written on other threads too, in batches, and reach
  // `out` in order, in the same pieces as one after the other.
  void Key(const platform::registry::KeyVisit& key);
  // Closes the document (after at least one key) and flushes it. Rethrows what writing a key threw, after the
  // text before it that would have been written.
  void Finish();

private:
  struct Batch;
  class Writers;
  void Hand(bool last);  // the current batch, to be written (`last`: no more keys follow)
  void Emit(Batch& batch);

  std::ostream& out_;
  std::size_t keys_ = 0;
  std::unique_ptr<Batch> current_;
  std::vector<std::unique_ptr<Batch>> waiting_;  // handed to the writers, in order
  std::unique_ptr<Writers> writers_;
  bool alone_ = false;  // no threads to be had
  std::string pending_;  // written text not yet sent to `out`
};

}  // namespace quarn::app
