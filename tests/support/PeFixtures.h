#pragma once
// Small PE fixtures written with our own writer, and a scratch folder for tests that need real files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pe/PeWriter.h"
#include "support/Scratch.h"

namespace quarn::test {

namespace pe = quarn::platform::pe;

// A fresh folder below the test temporary folder, removed with the object.
class ScratchDir {
public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("vindra-pe-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    RemoveScratchFolder(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { RemoveScratchFolder(path_); }
  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

private:
  std::filesystem::path path_;
};

inline pe::VersionResourceContent VersionContent(std::vector<std::pair<std::string, std::string>> strings,
                                                 std::uint16_t language = 0x409, std::uint16_t codePage = 1252) {
  pe::VersionResourceContent content;
  content.language = language;
  content.codePage = codePage;
  content.fixed = pe::MakeFixedFileInfo({1, 3, 7, 21}, {1, 3, 0, 0});
  content.strings = std::move(strings);
  return content;
}

inline std::vector<std::uint8_t> DllWith(std::vector<pe::VersionResourceContent> versions,
                                         std::uint16_t machine = pe::IMAGE_FILE_MACHINE_I386) {
  pe::PeImageContent image;
  image.machine = machine;
  image.versions = std::move(versions);
  return pe::BuildImage(image);
}

// Offset of the node whose key is `key` (its wLength word), or npos.
inline std::size_t FindNode(const std::vector<std::uint8_t>& block, const std::u16string& key) {
  std::vector<std::uint8_t> pattern;
  for (char16_t c : key) {
    pattern.push_back(static_cast<std::uint8_t>(c));
    pattern.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  pattern.push_back(0);
  pattern.push_back(0);
  for (std::size_t at = 6; at + pattern.size() <= block.size(); at += 2)
    if (std::memcmp(block.data() + at, pattern.data(), pattern.size()) == 0) return at - 6;
  return std::string::npos;
}

inline void Poke16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t v) {
  bytes.at(at) = static_cast<std::uint8_t>(v);
  bytes.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
inline void Poke32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  Poke16(bytes, at, static_cast<std::uint16_t>(v));
  Poke16(bytes, at + 2, static_cast<std::uint16_t>(v >> 16));
}
inline std::uint32_t Peek32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes.at(at) | (bytes.at(at + 1) << 8) | (bytes.at(at + 2) << 16) | (std::uint32_t{bytes.at(at + 3)} << 24);
}

}  // namespace quarn::test
