// Loading a large INI file into a lookup structure: our reader against inih in the same run. inih's handler
// fills the structure a caller of inih would build (a hash map keyed by lower-cased section and name, first
// occurrence kept), so both sides end with every key answerable.
#include <benchmark/benchmark.h>
#include <ini.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_map>

#include "RatioReporter.h"
#include "platform/ini/IniFile.h"

namespace {

using quarn::platform::ini::IniFile;

// About 50 MB: many sections of varying size and letter case, comments, blank lines, CR LF line ends. Lines stay
// below inih's 200-byte line limit and avoid what inih reads differently (indented continuation lines, " ;").
const std::string& LargeIni(bool windows1252) {
  static std::map<bool, std::string> cache;
  auto& text = cache[windows1252];
  if (!text.empty()) return text;
  std::mt19937 rng(20260722);
  const char* words[] = {"Editor",       "Shortcut", "Enabled",
                         "Ctrl+Shift+F", "Alt+X",    "Template",
                         "Format",       "Path",     "C:\\Program Files\\Expert",
                         "Width",        "Height",   "true",
                         "false",        "1024"};
  auto word = [&] { return std::string(words[rng() % std::size(words)]); };
  // inih also splits a key at ":", so names are drawn from words without one.
  const char* names[] = {"Editor", "Shortcut", "Enabled", "Ctrl+Shift+F", "Alt+X", "Template", "Width", "Height"};
  auto name = [&] { return std::string(names[rng() % std::size(names)]); };
  text.reserve(52u << 20);
  for (int section = 0; text.size() < (50u << 20); ++section) {
    if (rng() % 4 == 0) text += "; settings of group " + std::to_string(section) + "\r\n";
    text += (rng() % 2 ? "[Section" : "[SECTION") + std::to_string(section) + (rng() % 3 ? "]\r\n" : "]   \r\n");
    const int keys = 5 + static_cast<int>(rng() % 60);
    for (int k = 0; k < keys; ++k) {
      switch (rng() % 10) {
        case 0: text += "\r\n"; break;
        case 1: text += ";" + word() + " " + word() + "\r\n"; break;
        default: break;
      }
      text += name() + std::to_string(k) + (rng() % 2 ? " = " : "=");
      const int parts = 1 + static_cast<int>(rng() % 5);
      for (int p = 0; p < parts; ++p) text += (p ? " " : "") + word();
      if (windows1252 && rng() % 50 == 0) text += " caf\xE9 \x80";
      text += "\r\n";
    }
  }
  return text;
}

std::size_t gOurKeys = 0, gInihKeys = 0;

void Ours(benchmark::State& state) {
  const std::string& source = LargeIni(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    std::string bytes = source;  // the file as read from disk, handed over
    state.ResumeTiming();
    IniFile ini = IniFile::FromBytes(std::move(bytes));
    benchmark::DoNotOptimize(ini.Find("section17", "editor1"));
    gOurKeys = ini.KeyCount();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
  state.counters["keys"] = static_cast<double>(gOurKeys);
}

struct InihTable {
  std::unordered_map<std::string, std::string> values;
};

std::string Lower(const char* s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int InihHandler(void* user, const char* section, const char* name, const char* value) {
  auto* table = static_cast<InihTable*>(user);
  std::string key = Lower(section);
  key += '\0';
  key += Lower(name);
  table->values.try_emplace(std::move(key), value);
  return 1;
}

void Inih(benchmark::State& state) {
  const std::string& source = LargeIni(state.range(0) != 0);
  for (auto _ : state) {
    InihTable table;
    if (ini_parse_string(source.c_str(), InihHandler, &table) < 0) state.SkipWithError("inih failed");
    benchmark::DoNotOptimize(table.values.find(std::string("section17\0editor1", 17)));
    gInihKeys = table.values.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
  state.counters["keys"] = static_cast<double>(gInihKeys);
}

// For context only: inih's parsing alone, with a handler that keeps nothing.
void InihParseOnly(benchmark::State& state) {
  const std::string& source = LargeIni(false);
  for (auto _ : state) {
    std::size_t calls = 0;
    const auto count = [](void* user, const char*, const char*, const char*) {
      ++*static_cast<std::size_t*>(user);
      return 1;
    };
    if (ini_parse_string(source.c_str(), count, &calls) < 0) state.SkipWithError("inih failed");
    benchmark::DoNotOptimize(calls);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

BENCHMARK(Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Inih)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(InihParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* arg : {"0", "1"}) {
    const double ours = reporter.Time(std::string("Ours/") + arg + "/min_time:2.000");
    const double inih = reporter.Time(std::string("Inih/") + arg + "/min_time:2.000");
    if (ours <= 0 || inih <= 0) continue;
    std::printf("%s: ours / inih = %.2f (target at most 1.5)\n", *arg == '0' ? "ASCII" : "Windows-1252", ours / inih);
  }
  if (gOurKeys != 0 && gInihKeys != 0 && gOurKeys != gInihKeys) {
    std::printf("key counts differ: ours %zu, inih %zu\n", gOurKeys, gInihKeys);
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
