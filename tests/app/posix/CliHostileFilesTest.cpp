// Files that are no files of their kind, too large, or too much for memory: one line naming the file and exit 1,
// never a wait without end, a read until memory runs out, a shorter answer or an abort.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CliTestSupport.h"
#include "support/UnblockedFifo.h"

namespace quarn::app::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(CliHostileFiles, FifosDevicesAndOversizedProfilesAreOneLineErrors) {
  Vindra vindra;
  test::UnblockedFifo fifo(vindra.Dir() / "fifo");
  ASSERT_TRUE(fifo.Made());
  const fs::path device = vindra.Dir() / "device";
  fs::create_symlink("/dev/null", device);  // opened for reading only
  const fs::path huge = vindra.Dir() / "huge.json";
  { std::ofstream(huge) << "{"; }
  fs::resize_file(huge, (std::uint64_t{64} << 20) + 1);  // sparse: no disk used

  struct Case {
    std::vector<std::string> args;
    std::string mention;
  };
  const fs::path prefix = vindra.Dir() / "prefix";
  fs::create_directories(prefix);
  test::UnblockedFifo prefixFifo(prefix / "user.reg");
  ASSERT_TRUE(prefixFifo.Made());
  const std::string f = fifo.Path().string();
  const Case cases[] = {
      {{"--prefix", prefix.string(), "list"}, prefixFifo.Path().string() + ": is not a regular file (it is a FIFO)"},
      {{"--reg", f, "list"}, f + ": is not a regular file (it is a FIFO)"},
      {{"--host", f, "list"}, f + ": is not a regular file (it is a FIFO)"},
      {{"--reg", device.string(), "elements"}, device.string() + ": is not a regular file (it is a character device)"},
      {{"--host", device.string(), "elements"}, device.string() + ": is not a regular file"},
      {{"--host", huge.string(), "list"}, huge.string() + ": is larger than 64 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ExpectOneLineError(vindra(c.args), 1, {c.mention});
  }
}

// ".." in a Windows path stops at the drive's root: a file beside the mapped folder is out of reach.
TEST(CliHostileFiles, DotDotDoesNotLeaveTheDrive) {
  Vindra vindra;
  const fs::path drive = vindra.Dir() / "drive_c";
  const fs::path module = fs::path(SampleDriveC()) / "Program Files (x86)/Embarcadero/Studio/20.0/bin/coreide260.bpl";
  fs::create_directories(drive / "bin");
  fs::copy_file(module, vindra.Dir() / "outside.bpl");
  fs::copy_file(module, drive / "bin" / "inside.bpl");
  const std::vector<std::string> env = {"--reg",   (SourceDir() / "samples" / "user.reg").string(),
                                        "--drive", "C=" + drive.string(),
                                        "--host",  (SourceDir() / "samples" / "host.json").string()};
  struct Case {
    const char* path;
    bool ok;
  };
  const Case cases[] = {
      {"C:\\bin\\inside.bpl", true},  {"C:\\bin\\..\\bin\\inside.bpl", true},      {"C:\\..\\bin\\inside.bpl", true},
      {"C:\\..\\outside.bpl", false}, {"C:\\bin\\..\\..\\..\\outside.bpl", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const CliResult r = vindra(Concat(env, {"fileinfo", c.path, "--json"}));
    if (c.ok) {
      ASSERT_EQ(r.code, 0) << r;
      EXPECT_EQ(r.Json()["ok"], true);
    } else {
      ExpectOneLineError(r, 1, {std::string(c.path) + ": no such file"});
    }
  }
}

// Runs the command line in a child process whose address space is limited to what it has now plus `headroom`.
CliResult RunWithMemoryLimit(const Vindra& vindra, const std::vector<std::string>& args, std::size_t headroom) {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_AS, &rl);
    const CliResult r = vindra(args);
    const std::string report = std::to_string(r.code) + "\n" + r.err;
    [[maybe_unused]] const auto written = ::write(pipeFds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  CliResult result;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died: status " << status << "\n" << report;
  const auto newline = report.find('\n');
  if (newline == std::string::npos) return result;
  result.code = std::stoi(report.substr(0, newline));
  result.err = report.substr(newline + 1);
  return result;
}

// A host profile, a saved list and an add-on's XML file that fit the size limits but not in memory: one line naming the
// file, exit 1. (The sanitizers reserve far more address space than any limit would leave, so they skip this.)
TEST(CliHostileFiles, RunningOutOfMemoryIsOneLineNamingTheFile) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not work under AddressSanitizer";
  Vindra vindra;
  // The profile is read straight into the menu it describes: a menu of 8 million separators.
  std::string separators = "{\"baseKey\": \"K\", \"menu\": [";
  for (int i = 0; i < 8'000'000; ++i) separators += "\"-\",";
  const fs::path host = vindra.Write("big-host.json", separators + "\"-\"]}");
  constexpr std::size_t kHeadroom = std::size_t{160} << 20;
  std::vector<std::string> env = SampleEnvironmentArgs();
  const auto option = [&env](const std::string& name) { return std::find(env.begin(), env.end(), name) + 1; };
  *option("--host") = host.string();
  const CliResult hostRun = RunWithMemoryLimit(vindra, Concat(env, {"list"}), kHeadroom);
  ExpectOneLineError(hostRun, 1, {host.string() + ": out of memory while reading it"});

  // A saved list for `vindra diff`, numbers in front of its elements.
  std::string numbers = "{\"padding\":[";
  for (int i = 0; i < 8'000'000; ++i) numbers += "1,";
  numbers += "1],";
  const fs::path list = vindra.Write("big-list.json", numbers + "\"elements\":[]}");
  const CliResult diffRun = RunWithMemoryLimit(vindra, {"diff", list.string(), list.string()}, kHeadroom);
  ExpectOneLineError(diffRun, 1, {list.string() + ": out of memory while reading it"});

  // GExperts' macro templates just within the limit on their size, in the shape with the most nodes per byte
  // (an empty element and a character of text, over and over): the document's tree costs a few times the file,
  // more than the headroom.
  const fs::path drive = vindra.Dir() / "drive_c";
  fs::copy(SampleDriveC(), drive, fs::copy_options::recursive);
  const fs::path templates = drive / "users/developer/AppData/Roaming/GExperts/MacroTemplates.xml";
  {
    std::string xml = "<?xml version=\"1.0\"?>\n<Templates>\n";
    while (xml.size() < (std::size_t{60} << 20)) xml += "<x/>t";
    xml += "</Templates>\n";
    std::ofstream(templates, std::ios::binary | std::ios::trunc) << xml;
  }
  env = SampleEnvironmentArgs();
  *option("--drive") = "C=" + drive.string();
  const CliResult xmlRun = RunWithMemoryLimit(vindra, Concat(env, {"list"}), kHeadroom);
  ExpectOneLineError(xmlRun, 1, {"MacroTemplates.xml: out of memory while reading it"});
}

}  // namespace
}  // namespace quarn::app::testing
