// Loading a large Wine user.reg (100 MB, a realistic mix of keys and value types), against reading the same
// file and counting its lines, measured in the same run. Also the peak memory of the load (the growth of the
// resident high-water mark, which the kernel resets on request) against the file's size. Targets: load
// within 8x the baseline, memory within 3x the file size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/registry/RegistryFile.h"

namespace {
namespace fs = std::filesystem;
using quarn::platform::registry::Hive;
using quarn::platform::registry::ImportRegistryFile;

constexpr std::size_t kFileSize = 100u << 20;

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
        n = std::snprintf(line, sizeof line, "\"Gr\\xfc\\x00df\\x00e9 %d\"=\"Stra\\xdf\\x00e9 \\xd83c\\xdf0d %d\"\n", v, k);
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
    file = Generate(dir / "user.reg");
    size = fs::file_size(file);
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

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

std::size_t ResidentHighWater() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

std::size_t Resident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

void BM_LoadWineHive(benchmark::State& state) {
  Setup& setup = TheSetup();
  double baseline = 0, load = 0, peakResident = 0;
  std::size_t lines = 0, values = 0;
  int runs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    lines = CountLines(setup.file);
    auto t1 = std::chrono::steady_clock::now();

    // Peaks measured from here: the live bytes counter, and the kernel's resident high-water mark (reset).
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const std::size_t residentBefore = Resident();
    auto t2 = std::chrono::steady_clock::now();
    {
      Hive hive;
      values = ImportRegistryFile(setup.file, hive).values;
      auto t3 = std::chrono::steady_clock::now();
      const std::size_t hwm = ResidentHighWater();
      peakResident = std::max<double>(peakResident, hwm > residentBefore ? static_cast<double>(hwm - residentBefore) : 0);
      const double loadSeconds = std::chrono::duration<double>(t3 - t2).count();
      state.SetIterationTime(loadSeconds);
      load += loadSeconds;
    }
    baseline += std::chrono::duration<double>(t1 - t0).count();
    ++runs;
  }
  const double mb = static_cast<double>(setup.size) / (1 << 20);
  state.counters["file_MB"] = mb;
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["values"] = static_cast<double>(values);
  state.counters["baseline_ms"] = 1000 * baseline / runs;
  state.counters["load_ms"] = 1000 * load / runs;
  state.counters["time_ratio"] = load / baseline;  // target <= 8
  state.counters["peak_rss_MB"] = peakResident / (1 << 20);
  state.counters["rss_ratio"] = peakResident / static_cast<double>(setup.size);  // target <= 3
}
BENCHMARK(BM_LoadWineHive)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
