#pragma once
// A fresh folder per test for files the repositories read, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Scratch.h"

namespace quarn::test {

class ScratchFolder {
public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("vindra-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    RemoveScratchFolder(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { RemoveScratchFolder(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file below the folder (creating folders on the way) and gives its host path.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file.string();
  }

private:
  std::filesystem::path path_;
};

}  // namespace quarn::test
