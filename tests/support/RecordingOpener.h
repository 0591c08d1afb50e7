#pragma once
// A stand-in for the desktop's opener: a shell script that records the arguments it was started with,
// each ended by a NUL byte, and exits with a chosen status. Tests point a Desktop at it instead of xdg-open.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace quarn::test {

class RecordingOpener {
public:
  explicit RecordingOpener(int exitCode = 0) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vindra-opener-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    dir_ = pattern;
    script_ = dir_ / "opener.sh";
    record_ = dir_ / "arguments";
    std::ofstream(script_) << "#!/bin/sh\nout=\"$1\"\nshift\nfor a in \"$@\"; do printf '%s\\000' \"$a\"; done > "
                              "\"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\nexit "
                           << exitCode << "\n";
    ::chmod(script_.c_str(), 0755);
  }
  ~RecordingOpener() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  // The opener command to install: the script and the file it records into.
  std::vector<std::string> Command() const { return {script_.string(), record_.string()}; }
  const std::filesystem::path& Directory() const { return dir_; }
  bool Ran() const { return std::filesystem::exists(record_); }

  // The arguments of the last run, without the record file's own.
  std::vector<std::string> Arguments() const {
    std::ifstream in(record_, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::string current;
    for (char c : all) {
      if (c == '\0') {
        out.push_back(current);
        current.clear();
      } else {
        current += c;
      }
    }
    return out;
  }

private:
  std::filesystem::path dir_, script_, record_;
};

}  // namespace quarn::test
