// A large Wine user.reg (100 MB, a realistic mix of keys and value types), each target against its baseline in
// the same run. The baselines read the file as it lies in the page cache (read once before any measurement):
// - index (keys now, values on first use) within 3x `cat` of the file;
// - full load (every key parsed) within 5x reading the file and counting its lines; the index's memory within
//   0.5x the file;
// - `reg query "" --recurse --json` into a null sink within 3x the full load, its peak memory within 2x;
// - `vindra --prefix P list`, whole process, within 3x `cat P/user.reg` (both spawned, output to /dev/null).
// Time and peak memory of a load are taken in a forked child, so that one measurement's heap cannot hide the
// next one's growth.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/cli/RegQueryJson.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryQuery.h"
#include "platform/registry/RegistryStore.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using quarn::platform::registry::Hive;
using quarn::platform::registry::ImportRegistryFile;
using quarn::platform::registry::IndexRegistryFile;
namespace reg = quarn::platform::registry;

const std::size_t kFileSize = [] {
  // VINDRA_BENCH_HIVE_MB sizes the file for scaling runs.
  const char* mb = std::getenv("VINDRA_BENCH_HIVE_MB");
  return static_cast<std::size_t>(mb ? std::atof(mb) : 100.0) << 20;
}();

// A user.reg as Wine writes it: nested software keys with timestamps, path strings full of "\\", dwords,
// wrapped binary blobs, expandable and multi strings, non-ASCII names as \x escapes, default values.
std::string Generate(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
  std::fputs("WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32\n", f);
  std::mt19937 random(42);
  std::size_t written = 0;
  char line[512];
  // Key lines in the order Wine writes them: sorted, so that neighbours share most of their path.
  for (int k = 0; written < kFileSize; ++k) {
    int n = std::snprintf(line, sizeof line,
                          "\n[Software\\\\Vendor %03d\\\\Product %02d\\\\%d.0\\\\Settings\\\\Group %04d] 1700000000\n"
                          "#time=1d9f0a1b2c3d4e5\n",
                          k / 4000, (k / 400) % 10, (k / 100) % 4, k % 100);
    std::fwrite(line, 1, n, f);
    written += n;
    const int values = 4 + static_cast<int>(random() % 16);
    for (int v = 0; v < values; ++v) {
      const unsigned kind = random() % 20;
      if (kind < 8) {
        n = std::snprintf(line, sizeof line,
                          "\"Path%d\"=\"C:\\\\Program Files\\\\Vendor %d\\\\Product\\\\bin\\\\module%d.dll\"\n", v,
                          k / 4000, v);
      } else if (kind < 14) {
        n = std::snprintf(line, sizeof line, "\"Option%d\"=dword:%08x\n", v, static_cast<unsigned>(random()));
      } else if (kind < 16) {
        n = std::snprintf(line, sizeof line, "\"Blob%d\"=hex:", v);
        std::fwrite(line, 1, n, f);
        written += n;
        const int bytes = 8 + static_cast<int>(random() % 90);
        std::string blob;
        for (int b = 0; b < bytes; ++b) {
          char item[8];
          std::snprintf(item, sizeof item, "%02x", static_cast<unsigned>(random() & 0xff));
          blob += item;
          if (b + 1 < bytes) blob += (b % 25 == 24) ? ",\\\n  " : ",";
        }
        blob += '\n';
        std::fwrite(blob.data(), 1, blob.size(), f);
        written += blob.size();
        continue;
      } else if (kind < 17) {
        n = std::snprintf(line, sizeof line, "\"Folder%d\"=str(2):\"%%APPDATA%%\\\\Vendor\\\\%d\"\n", v, k);
      } else if (kind < 18) {
        n = std::snprintf(line, sizeof line, "\"List%d\"=str(7):\"first\\0second item\\0third\\0\"\n", v);
      } else if (kind < 19) {
        n = std::snprintf(line, sizeof line, "\"Gr\\xfc\\x00df\\x00e9 %d\"=\"Stra\\xdf\\x00e9 \\xd83c\\xdf0d %d\"\n", v,
                          k);
      } else {
        n = std::snprintf(line, sizeof line, "@=\"Default value of key %d\"\n", k);
      }
      std::fwrite(line, 1, n, f);
      written += n;
    }
  }
  std::fclose(f);
  return path.string();
}

struct Setup {
  fs::path dir;
  std::string file;
  std::size_t size = 0;
  Setup() {
    char tmpl[] = "/tmp/vindra-registry-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    fs::create_directories(dir / "drive_c");
    file = Generate(dir / "user.reg");
    size = fs::file_size(file);
    // Written back and read once: every baseline reads it from the page cache, as every second run does.
    const int fd = ::open(file.c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    Cat(file);
  }
  static std::size_t Cat(const std::string& path);
  ~Setup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// What `cat` does: the bytes read in its piece size, nothing done with them.
std::size_t Setup::Cat(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  static char buffer[128 << 10];
  std::size_t total = 0;
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(n);
  ::close(fd);
  return total;
}

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// The baseline: the same bytes read in the loader's piece size, lines counted.
std::size_t CountLines(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::string buffer(1 << 20, '\0');
  std::size_t lines = 0;
  ssize_t n;
  while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
    for (const char* p = buffer.data(); (p = static_cast<const char*>(std::memchr(p, '\n', buffer.data() + n - p)));
         ++p)
      ++lines;
  }
  ::close(fd);
  return lines;
}

struct Run {
  double seconds = 0;
  double peakBytes = 0;  // the child's resident high-water mark, less what it had when it started
};

std::size_t Resident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// Runs `work` in a forked child; its wall time and peak memory. The child exits without unwinding.
template <typename Work>
Run InChild(Work&& work) {
  const double before = static_cast<double>(Resident());
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    try {
      work();
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const auto t1 = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return {std::chrono::duration<double>(t1 - t0).count(), static_cast<double>(usage.ru_maxrss) * 1024 - before};
}

// A process started as a shell would, its output to /dev/null; its wall time until it ended.
Run Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const auto t1 = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return {std::chrono::duration<double>(t1 - t0).count(), static_cast<double>(usage.ru_maxrss) * 1024};
}

void Counters(benchmark::State& state, const char* name, double seconds, double baseline, int runs) {
  state.counters[std::string(name) + "_ms"] = 1000 * seconds / runs;
  state.counters["baseline_ms"] = 1000 * baseline / runs;
  state.counters["time_ratio"] = seconds / baseline;
}

// Keys now, values on first use, against `cat` of the file; and the index's memory against the file's size.
void BM_IndexWineHive(benchmark::State& state) {
  Setup& setup = TheSetup();
  double baseline = 0, index = 0, memory = 0;
  int runs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Setup::Cat(setup.file));
    auto t1 = std::chrono::steady_clock::now();
    Hive hive;
    IndexRegistryFile(setup.file, hive);
    auto t2 = std::chrono::steady_clock::now();
    memory = static_cast<double>(hive.MemoryUsed());
    baseline += std::chrono::duration<double>(t1 - t0).count();
    index += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    ++runs;
  }
  Counters(state, "index", index, baseline, runs);  // target <= 3
  state.counters["file_MB"] = static_cast<double>(setup.size) / (1 << 20);
  state.counters["index_MB"] = memory / (1 << 20);
  state.counters["memory_ratio"] = memory / static_cast<double>(setup.size);  // target <= 0.5
}
BENCHMARK(BM_IndexWineHive)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Every key parsed, against reading the cached file and counting its lines; the whole load of before beside it.
void BM_LoadWineHive(benchmark::State& state) {
  Setup& setup = TheSetup();
  double baseline = 0, load = 0, eager = 0, peak = 0;
  std::size_t lines = 0;
  int runs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    lines = CountLines(setup.file);
    auto t1 = std::chrono::steady_clock::now();
    const Run full = InChild([&] {
      Hive hive;
      IndexRegistryFile(setup.file, hive);
      hive.LoadAll();
    });
    const Run whole = InChild([&] {
      Hive hive;
      ImportRegistryFile(setup.file, hive);
    });
    baseline += std::chrono::duration<double>(t1 - t0).count();
    load += full.seconds;
    eager += whole.seconds;
    peak = std::max(peak, full.peakBytes);
    state.SetIterationTime(full.seconds);
    ++runs;
  }
  Counters(state, "load", load, baseline, runs);  // target <= 5
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["whole_load_ratio"] = eager / baseline;
  state.counters["peak_rss_MB"] = peak / (1 << 20);
  state.counters["rss_ratio"] = peak / static_cast<double>(setup.size);
}
BENCHMARK(BM_LoadWineHive)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// What `reg query "" --recurse --json` does, into a sink that drops the bytes, against the full load alone.
void BM_RegQueryJson(benchmark::State& state) {
  Setup& setup = TheSetup();
  double load = 0, query = 0, loadPeak = 0, queryPeak = 0;
  int runs = 0;
  for (auto _ : state) {
    const Run alone = InChild([&] {
      reg::RegistryStore store;
      store.ImportFile(setup.file);
      store.Imported().LoadAll();
    });
    const Run walked = InChild([&] {
      reg::RegistryStore store;
      store.ImportFile(setup.file);
      std::ofstream sink("/dev/null", std::ios::binary);
      quarn::app::RegQueryJsonWriter writer(sink);
      reg::VisitKeys(store, "", true, [&](const reg::KeyVisit& key) {
        writer.Key(key);
        return true;
      });
      writer.Finish();
    });
    load += alone.seconds;
    query += walked.seconds;
    loadPeak = std::max(loadPeak, alone.peakBytes);
    queryPeak = std::max(queryPeak, walked.peakBytes);
    state.SetIterationTime(walked.seconds);
    ++runs;
  }
  Counters(state, "query", query, load, runs);  // target <= 3
  state.counters["load_peak_MB"] = loadPeak / (1 << 20);
  state.counters["query_peak_MB"] = queryPeak / (1 << 20);
  state.counters["rss_ratio"] = queryPeak / loadPeak;  // target <= 2
}
BENCHMARK(BM_RegQueryJson)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The whole process, as a user starts it, against `cat` of the hive, in turns. A slow turn of either (the
// machine busy for a moment) moves the ratio of the totals; the median of the turns' ratios is the figure.
void BM_ListProcess(benchmark::State& state) {
  Setup& setup = TheSetup();
  const std::string settings = (setup.dir / "settings.reg").string();
  double cat = 0, list = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double c = Spawn({"/bin/cat", setup.file}).seconds;
    const Run r =
        Spawn({VINDRA_CLI, "--prefix", setup.dir.string(), "--settings", settings, "--no-global-hotkeys", "list"});
    cat += c;
    list += r.seconds;
    ratios.push_back(r.seconds / c);
    state.SetIterationTime(r.seconds);
  }
  Counters(state, "list", list, cat, static_cast<int>(ratios.size()));
  std::sort(ratios.begin(), ratios.end());
  state.counters["median_ratio"] = ratios[ratios.size() / 2];  // target <= 3
}
BENCHMARK(BM_ListProcess)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
