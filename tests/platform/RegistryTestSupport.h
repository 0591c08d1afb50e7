#pragma once
// Shared by the registry tests: a whole hive as comparable data, and reading fixture files.
#include <unistd.h>
#include <cstdint>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry/Hive.h"
#include "support/Scratch.h"

namespace quarn::platform::registry::testing {

struct DumpedValue {
  std::string name;
  std::uint32_t type;
  std::vector<std::uint8_t> data;
  bool operator==(const DumpedValue&) const = default;
};
struct DumpedKey {
  std::string path;
  std::vector<DumpedValue> values;
  bool operator==(const DumpedKey&) const = default;
};

// Every key in tree order, with its values in order.
inline std::vector<DumpedKey> Dump(const Hive& hive) {
  std::vector<DumpedKey> out;
  std::vector<KeyId> pending{Hive::Root()};
  while (!pending.empty()) {
    const KeyId key = pending.back();
    pending.pop_back();
    DumpedKey dumped{hive.KeyPath(key), {}};
    for (ValueId v = hive.FirstValue(key); v != kNone; v = hive.NextValue(v)) {
      const ValueView view = hive.Value(v);
      dumped.values.push_back({std::string(view.name), view.type, {view.data.begin(), view.data.end()}});
    }
    out.push_back(std::move(dumped));
    std::vector<KeyId> children;
    for (KeyId c = hive.FirstSubKey(key); c != kNone; c = hive.NextSibling(c)) children.push_back(c);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return out;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::filesystem::path DataDir() { return std::filesystem::path(VINDRA_SOURCE_DIR) / "tests/data/registry"; }
inline std::filesystem::path RealDataDir() { return std::filesystem::path(VINDRA_REALDATA_DIR); }

inline std::vector<std::uint8_t> Utf16z(std::u16string_view s) {
  std::vector<std::uint8_t> out;
  for (char16_t u : s) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// A fresh, empty folder below the build tree, removed with the object.
class TempDir {
public:
  explicit TempDir(const std::string& name) {
    path_ = std::filesystem::path(VINDRA_BINARY_DIR) / "test-tmp" /
            (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    quarn::test::RemoveScratchFolder(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    quarn::test::RemoveScratchFolder(path_);
  }
  const std::filesystem::path& Path() const { return path_; }

private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

}  // namespace quarn::platform::registry::testing
