#pragma once
// Runs the `vindra` command line in-process, as a user would, with its own settings file in a temporary folder
// (never the real ~/.config) and without asking an X display for global hot keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/EnvironmentSetup.h"
#include "app/cli/Cli.h"
#include "platform/RegistryTestSupport.h"

namespace quarn::app::testing {

namespace fs = std::filesystem;

struct CliResult {
  int code = -1;
  std::string out;
  std::string err;

  nlohmann::json Json() const { return nlohmann::json::parse(out); }
  std::vector<std::string> OutLines() const { return Lines(out); }
  std::vector<std::string> ErrLines() const { return Lines(err); }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

inline std::ostream& operator<<(std::ostream& os, const CliResult& r) {
  return os << "exit " << r.code << "\n--- stdout (" << r.out.size() << " bytes)\n"
            << r.out.substr(0, 4000) << "\n--- stderr\n"
            << r.err;
}

class Vindra {
public:
  explicit Vindra(const std::string& name = "cli") : dir_(name) {}

  // `args` as typed after "vindra"; the settings file, the hot-key isolation and the sample (which Windows
  // does not take by default) come first.
  CliResult operator()(std::vector<std::string> args, int terminalWidth = 0) const {
    args.insert(args.begin(), {"--settings", SettingsFile().string(), "--no-global-hotkeys", "--sample"});
    return RunRaw(args, terminalWidth);
  }

  // Exactly `args`, nothing added.
  static CliResult RunRaw(const std::vector<std::string>& args, int terminalWidth = 0,
                          CommandSetup setup = CommandSetup::Named) {
    std::ostringstream out, err;
    CliResult result;
    result.code = RunCli(args, out, err, RunOptions{.terminalWidth = terminalWidth, .setup = setup});
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  const fs::path& Dir() const { return dir_.Path(); }
  fs::path SettingsFile() const { return dir_.Path() / "settings.reg"; }

  fs::path Write(const std::string& name, const std::string& text) const {
    const fs::path path = dir_.Path() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

private:
  platform::registry::testing::TempDir dir_;
};

inline fs::path SourceDir() { return VINDRA_SOURCE_DIR; }
inline fs::path RealData() { return VINDRA_REALDATA_DIR; }

// The sample environment named file by file, so that a test can lay its own files over it:
// --reg user.reg --reg registry/*.reg (name order) --drive C=<the assembled drive C:> --host host.json.
inline std::vector<std::string> SampleEnvironmentArgs() {
  const fs::path samples = SourceDir() / "samples";
  std::vector<std::string> args{"--reg", (samples / "user.reg").string()};
  std::vector<std::string> experts;
  for (const auto& entry : fs::directory_iterator(samples / "registry")) {
    if (entry.path().extension() == ".reg") experts.push_back(entry.path().string());
  }
  std::sort(experts.begin(), experts.end());
  for (const auto& file : experts) args.insert(args.end(), {"--reg", file});
  args.insert(args.end(), {"--drive", "C=" + SampleDriveC(), "--host", (samples / "host.json").string()});
  return args;
}

inline std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A failure as the command line promises it: the exit code, nothing on stdout, and exactly one line on stderr
// that starts with "vindra: ", mentions each of `mentions`, and is no stack trace or bare exception text.
inline void ExpectOneLineError(const CliResult& r, int code, const std::vector<std::string>& mentions) {
  EXPECT_EQ(r.code, code) << r;
  EXPECT_EQ(r.out, "") << r;
  const auto lines = r.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << r;
  EXPECT_FALSE(r.err.empty() || r.err.back() != '\n') << r;
  EXPECT_THAT(lines[0], ::testing::StartsWith("vindra: ")) << r;
  for (const auto& m : mentions) EXPECT_THAT(lines[0], ::testing::HasSubstr(m)) << r;
  for (const char* noise : {"std::", "what()", "terminate", "basic_string", "vector::", "stoi", "map::at"}) {
    EXPECT_THAT(lines[0], ::testing::Not(::testing::HasSubstr(noise))) << r;
  }
}

}  // namespace quarn::app::testing
