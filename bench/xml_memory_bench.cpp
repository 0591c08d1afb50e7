// What a parsed XML settings file costs: peak memory of the document over the file's size, and parse time over the
// time to read the same file from disk, for a large macro file as GExperts writes it and for a file of nothing but
// empty elements (the most nodes per byte). Each memory figure is taken in a child process of its own, so that one
// parse's peak does not hide the next; the child first hands back the heap it inherited unused and resets its
// peak, or memory freed by the timed runs would be counted as in use before the parse and hide what it takes.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "RatioReporter.h"
#include "platform/xml/XmlDocument.h"

namespace {

using quarn::platform::xml::Document;

std::string MacroFile() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Templates>\n";
  for (int i = 0; text.size() < 14'700'000; ++i) {
    text += "<Template Name=\"m" + std::to_string(i) + "\" Desc=\"Macro number " + std::to_string(i) +
            " &amp; more\" PrivUnits=\"SysUtils\" Shortcut=\"" + std::to_string(16384 + 65 + i % 26) +
            "\">\n<![CDATA[begin\n  %SELECTION%|\nend;]]>\n</Template>\n";
  }
  return text + "</Templates>\n";
}

std::string EmptyElements() {
  std::string text = "<r>";
  for (int i = 0; i < 3'000'000; ++i) text += "<x/>";
  return text + "</r>";
}

std::string PathOf(int shape) {
  return "/tmp/vindra-xml-memory-bench-" + std::to_string(getpid()) + "-" + std::to_string(shape) + ".xml";
}

const std::string& FileOf(int shape) {
  static std::string paths[2];
  if (paths[shape].empty()) {
    paths[shape] = PathOf(shape);
    std::ofstream(paths[shape], std::ios::binary) << (shape == 0 ? MacroFile() : EmptyElements());
  }
  return paths[shape];
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Resets the peak resident size to what is resident now.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Peak memory the parse adds, over the file's size, measured in a fresh child; 0 when the child failed.
double MemoryRatio(int shape) {
  const std::string bytes = Read(FileOf(shape));
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    malloc_trim(0);
    double ratio = 0;
    const long before = StatusKb("VmRSS");
    if (ResetPeak() && before > 0) {
      try {
        auto document = Document::Parse(bytes, FileOf(shape));
        ratio = static_cast<double>(StatusKb("VmHWM") - before) * 1024.0 / static_cast<double>(bytes.size());
      } catch (...) {
      }
    }
    (void)!write(fds[1], &ratio, sizeof ratio);
    _exit(0);
  }
  close(fds[1]);
  double ratio = 0;
  if (child < 0 || read(fds[0], &ratio, sizeof ratio) != sizeof ratio) ratio = 0;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return ratio;
}

void ReadFile(benchmark::State& state) {
  const std::string& path = FileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Read(path));
}

void ReadAndParse(benchmark::State& state) {
  const std::string& path = FileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Document::Parse(Read(path), path));
}

BENCHMARK(ReadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("peak memory of the parse / file size, GExperts macro file (14.7 MB): %.1f (target: at most 4)\n",
              MemoryRatio(0));
  std::printf("peak memory of the parse / file size, empty elements (12 MB): %.1f (target: at most 4)\n",
              MemoryRatio(1));
  // Parse time has no target of its own: a compact document must not cost more time than the tree did.
  for (int shape : {0, 1}) {
    const double read = reporter.times["ReadFile/" + std::to_string(shape)];
    const double parse = reporter.times["ReadAndParse/" + std::to_string(shape)];
    if (read > 0 && parse > 0)
      std::printf("read and parse / read, %s: %.1f\n", shape == 0 ? "macro file" : "empty elements", parse / read);
  }
  for (const std::string& path : {PathOf(0), PathOf(1)}) std::remove(path.c_str());
  benchmark::Shutdown();
  return 0;
}
