// A whole key allocation matrix export (872 cells) to a temporary file, against the same 872 IDE binding
// look-ups alone, over an in-memory IDE with a few bindings per key and an operating system whose every
// combination is free. The difference is what formatting and writing cost.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "exports/Csv.h"
#include "exports/Html.h"
#include "exports/MatrixExport.h"
#include "platform/keys/VirtualKeys.h"

namespace {

using namespace quarn::shortcut;
namespace platform = quarn::platform;

// The system services the export uses, in memory; no combination is taken.
class FreeSystem final : public repository::ISystemRepository {
public:
  // Asks the real disk, unlike the other queries here, because the exports under test write real
  // files.
  bool FileExists(const std::string& f, bool) override { return std::filesystem::exists(f); }
  bool DirectoryExists(const std::string&, bool) override { return false; }
  // Clears the argument as well as returning false, so a caller that goes on after the failure
  // sees an empty path and not its old text.
  bool GetAppDataDirectory(std::string& p) override {
    p.clear();
    return false;
  }
  bool GetVersionInformation(const std::string&, platform::tagVS_FIXEDFILEINFO&) override { return false; }
  quarn::shortcut::repository::IFileVersionInformationPtr GetVersionInformation(const std::string&) override {
    return nullptr;
  }
  std::uint32_t GetCurrentProcessID() override { return 1; }
  // Packs the key into the low byte and the modifiers into bits 13 to 15: key 0x41 with Ctrl and
  // Alt gives 0x41 + 0x4000 + 0x8000 = 0xC041. BusyIde builds the keys of its bindings in the same
  // layout, so the two must change together or its look-ups find nothing. A key above 255 does not
  // fit the low byte and gives 0, no shortcut.
  platform::TShortCut ShortCut(std::uint16_t key, platform::TShiftState shift) override {
    if (key > 255) return 0;
    platform::TShortCut s = key;
    if (shift.Contains(platform::ShiftFlag::ssShift)) s |= 0x2000;
    if (shift.Contains(platform::ShiftFlag::ssCtrl)) s |= 0x4000;
    if (shift.Contains(platform::ShiftFlag::ssAlt)) s |= 0x8000;
    return s;
  }
  platform::TShortCut TextToShortCut(const std::string&) override { return 0; }
  platform::NativeUInt CreateToolhelp32Snapshot(std::uint32_t, std::uint32_t) override {
    return platform::INVALID_HANDLE_VALUE;
  }
  bool Module32First(platform::NativeUInt, platform::tagMODULEENTRY32W&) override { return false; }
  bool Module32Next(platform::NativeUInt, platform::tagMODULEENTRY32W&) override { return false; }
  bool CloseHandle(platform::NativeUInt) override { return true; }
  std::string GetModulePath(const std::string&) override { return {}; }
  std::uint32_t GetLastError() override { return 0; }
  // Memory from here must go back through FreeMem, which pairs this operator new with operator
  // delete.
  void GetMem(void*& p, int size) override { p = ::operator new(static_cast<std::size_t>(size)); }
  void FreeMem(void*& p) override { ::operator delete(p); }
  std::uint32_t GetFileVersionInfoSize(const std::string&, std::uint32_t&) override { return 0; }
  bool GetFileVersionInfo(const std::string&, std::uint32_t, std::uint32_t, void*) override { return false; }
  bool VerQueryValue(const void*, const std::string&, const void*&, std::uint32_t&) override { return false; }
  std::uint16_t GlobalAddAtom(const std::string&) override { return 0xC001; }
  std::uint32_t GlobalDeleteAtom(std::uint16_t) override { return 0; }
  bool IsHotKeyRegisteredByTheOperatingSystem(platform::HWND, int, std::uint32_t, std::uint32_t) override {
    return false;
  }
  // The input uses the Windows hot key bits (1 Alt, 2 Ctrl, 4 Shift), whose order differs from
  // that of the shortcut's high bits. Going through the set translates between them: 5 becomes Alt
  // and Shift, which ShortCut then turns into 0xA000.
  platform::TShiftState ModifiersToShiftState(int m) override {
    platform::TShiftState s;
    if (m & 1) s.Include(platform::ShiftFlag::ssAlt);
    if (m & 2) s.Include(platform::ShiftFlag::ssCtrl);
    if (m & 4) s.Include(platform::ShiftFlag::ssShift);
    return s;
  }
  std::string ModifiersToString(int m) override {
    std::string text;
    if (m & 1) text += "Alt+";
    if (m & 2) text += "Ctrl+";
    if (m & 4) text += "Shift+";
    // Each name brought its own "+", so the last one is dropped: 6 gives "Ctrl+Shift+", then
    // "Ctrl+Shift". With no modifier the text is empty, and pop_back on an empty string is
    // undefined.
    if (!text.empty()) text.pop_back();
    return text;
  }
  bool GetSaveFileName(platform::HWND, const std::string&, std::string&) override { return false; }
  platform::NativeUInt ShellExecute(platform::HWND, const std::string&, const std::string&, const std::string&,
                                    const std::string&, int) override {
    return 0;
  }
};

// An IDE whose keymaps, menu and experts bind most keys: up to three bindings per combination. Each look-up
// does in memory what the IDE services repository does: it collects the combination's binding records, then
// finds each handler's module by walking the process's module list (120 modules, as a loaded RAD Studio
// has), entry by entry as the tool-help functions hand them out. Version resources are not read.
class BusyIde final : public repository::IToolsApiRepository {
public:
  // Fills the module list first, since the bindings made afterwards are addresses inside those
  // modules. Nothing here depends on time or a random device, so each run measures the same
  // bindings.
  BusyIde() {
    static const char* owners[] = {"coreide260.bpl",
                                   "delphicoreide260.bpl",
                                   "GExpertsRS103.dll",
                                   "CnWizards_D103R.dll",
                                   "Castalia.bpl",
                                   "ParnassusBookmarks.dll",
                                   "ModelMakerCodeExplorer11.dll",
                                   "DDevExtensions2.bpl"};
    for (std::uint32_t i = 0; i < kModules; ++i) {
      platform::tagMODULEENTRY32W entry;
      entry.dwSize = 1064;
      entry.szModule = i < 8 ? owners[i] : "module" + std::to_string(i) + ".bpl";
      entry.szExePath = "C:\\Program Files (x86)\\Embarcadero\\Studio\\20.0\\bin\\" + entry.szModule;
      // The ranges touch but do not overlap, so an address lies in at most one module. Addresses
      // fall as the index rises: module 0 starts at 0x7B00000 and module 119 at 0x400000.
      entry.modBaseAddr = 0x400000 + (kModules - 1 - i) * 0x100000;  // owners last in the walk, as they load late
      entry.modBaseSize = 0x100000;
      modules_.push_back(std::move(entry));
    }
    unsigned seed = 7;
    for (const auto& row : quarn::platform::keys::TVirtualKeys) {
      for (std::uint16_t bits = 0; bits < 8; ++bits) {
        // A linear congruential step; the unsigned product wraps by definition. The first step
        // from 7 gives 3429651764 with a 32-bit unsigned, whose upper half 52332 is divisible by
        // 4, so the first combination gets no binding.
        seed = seed * 1103515245u + 12345u;
        const unsigned count = (seed >> 16) % 4;  // 0 to 3
        // The shift binds tighter than the "or", so the three bits land on Shift, Ctrl and Alt as
        // ShortCut places them. Indexing creates the entry even when the count is 0; such a
        // combination is then found with an empty list.
        auto& handlers = bindings_[static_cast<platform::TShortCut>(row.Value | bits << 13)];
        for (unsigned i = 0; i < count; ++i) {
          // Takes three bits of the seed for each handler, from bit 8, 11 or 14, which picks one
          // of the eight named modules. Two handlers of one combination may share an owner.
          const std::uint32_t owner = (seed >> (8 + 3 * i)) % 8;
          // The offset is at most 0x1020, well inside the module's 0x100000 bytes, so the look-up
          // can trace the address back to this owner.
          handlers.push_back(modules_[owner].modBaseAddr + 0x1000 + 16 * i);
        }
      }
    }
  }
  int GetBDSVersion() override { return 20; }
  int GetPackageVersion() override { return 26; }
  std::string GetIDEName() override { return "RAD Studio 10.3"; }
  platform::ide::TMainMenuPtr GetMainMenu() override { return nullptr; }
  bool GetBaseRegistryKey(std::string& k) override {
    k = "Software\\Embarcadero\\BDS\\20.0";
    return true;
  }
  bool IsPackageLoaded(const std::string&) override { return false; }
  bool GetKeyboardServices(platform::ide::IOTAKeyboardServicesPtr&) override { return false; }
  // Returns one detail per handler address, in the order the constructor added them. It searches
  // with find, so an unknown combination gives an empty result and leaves the map as it was.
  std::vector<repository::TModuleDetail> GetKeyboardBindingsDetails(platform::TShortCut s) override {
    std::vector<repository::TModuleDetail> details;
    auto it = bindings_.find(s);
    if (it == bindings_.end()) return details;
    for (const std::uint32_t code : it->second) {
      repository::TModuleDetail detail;
      platform::tagMODULEENTRY32W entry;
      for (const auto& module : modules_) {
        // Copying the strings of each entry passed is part of the cost being measured; a reference
        // here would make the look-ups cheaper than the walk they imitate.
        entry = module;  // what Module32Next copies out
        // The first test keeps the unsigned subtraction from wrapping below the base. For
        // 0x7B01010 in module 0 the difference is 0x1010, under the size, so it matches.
        if (code >= entry.modBaseAddr && code - entry.modBaseAddr < entry.modBaseSize) {
          detail.Module = entry.szModule;
          detail.Path = entry.szExePath;
          break;
        }
      }
      // Added even when no module matched, with its fields as default-constructed, so the number
      // of details equals the number of handlers.
      details.push_back(std::move(detail));
    }
    return details;
  }

private:
  // Must stay at 8 or more: the bindings index the first eight modules directly.
  static constexpr std::uint32_t kModules = 120;
  std::vector<platform::tagMODULEENTRY32W> modules_;
  std::map<platform::TShortCut, std::vector<std::uint32_t>> bindings_;
};

// What the benchmarks share. The file name carries the process id, so runs side by side do not
// write to the same file, and has no extension; WholeExport appends one.
struct Environment {
  std::shared_ptr<FreeSystem> system = std::make_shared<FreeSystem>();
  std::shared_ptr<BusyIde> ide = std::make_shared<BusyIde>();
  std::string file =
      (std::filesystem::temp_directory_path() / ("vindra-matrix-bench-" + std::to_string(::getpid()))).string();
  // Runs at process exit, as Env holds the object in a static. The error_code overload reports a
  // failed removal without throwing out of the destructor.
  ~Environment() {
    std::error_code ec;
    for (const char* ext : {".csv", ".htm"}) std::filesystem::remove(file + ext, ec);
  }
};

// Built on the first call. The benchmarks call it ahead of their timed loops, so filling the
// modules and bindings is not measured.
Environment& Env() {
  static Environment environment;
  return environment;
}

// The driver's look-ups and nothing else: the shortcut of each combination, its bindings and their texts.
void BM_Baseline_872LookUps(benchmark::State& state) {
  auto& env = Env();
  std::size_t characters = 0;
  for (auto _ : state) {
    for (const auto& row : quarn::platform::keys::TVirtualKeys) {
      if (!row.CheckedBy.Contains(quarn::platform::keys::TCheck::Matrix)) continue;
      for (const std::uint32_t m : quarn::platform::keys::TModifterCheckingOrder) {
        env.system->IsHotKeyRegisteredByTheOperatingSystem(0, 0xC001, m, row.Value);
        const auto s = env.system->ShortCut(row.Value, env.system->ModifiersToShiftState(static_cast<int>(m)));
        for (const auto& detail : env.ide->GetKeyboardBindingsDetails(s)) characters += detail.GetDisplayText().size();
      }
    }
  }
  // Uses the sum, so that the compiler cannot drop the work of building the display texts as
  // having no effect.
  benchmark::DoNotOptimize(characters);
}

// A format that writes nothing: what the driver itself adds to the look-ups.
class NullFormat final : public exports::IShortcutExport {
public:
  explicit NullFormat(const factory::IRepositoryFactoryPtr&) {}
  std::string FileExtension() override { return "null"; }
  // Hands back a real object although it holds nothing of use, because the later steps take the
  // data by reference.
  bool InitialiseExport(const std::string&, exports::TExportDataPtr& d) override {
    d = std::make_unique<exports::TExportData>();
    return true;
  }
  void FinaliseExport(exports::TExportDataPtr) override {}
  void StartHeader(exports::TExportData&) override {}
  void AddHeader(exports::TExportData&, const std::string& h) override { characters += h.size(); }
  void EndHeader(exports::TExportData&) override {}
  void StartKey(exports::TExportData&, const quarn::platform::keys::TVirtualKeyDetail&) override {}
  void EndKey(exports::TExportData&) override {}
  void StartKeyWithModifier(exports::TExportData&) override {}
  void AddKeyWithModifierDetails(exports::TExportData&, const std::string& t, exports::TDetailsType) override {
    characters += t.size();
  }
  void EndKeyWithModifier(exports::TExportData&) override {}
  std::size_t characters = 0;
};

// Format, exporter and options are made once outside the loop, so an iteration times ExecuteTo
// alone. Each pass writes to the same name. TFormat needs a constructor that accepts a null
// factory.
template <typename TFormat>
void WholeExport(benchmark::State& state, const char* extension) {
  auto& env = Env();
  TFormat format(nullptr);
  exports::TMatrixExport exporter(env.system, env.ide);
  exports::TMatrixExportOptions options;
  options.OpenAfterwards = false;
  const std::string name = env.file + extension;
  for (auto _ : state) {
    // A failed export must not count as a fast one: SkipWithError marks the benchmark as failed
    // and ends the loop.
    if (exporter.ExecuteTo(&format, name, options).Status != exports::TMatrixExportStatus::Written)
      state.SkipWithError("export not written");
  }
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(name, ec);
  // If the file does not exist, as with a format that writes nothing, file_size sets the error
  // code and the counter is left out.
  if (!ec) state.counters["file_bytes"] = static_cast<double>(bytes);
}

// An extension passed here for a format that writes a file must also be in the list in
// ~Environment, or the file stays in the temporary directory.
void BM_DriverWithNullFormat(benchmark::State& state) { WholeExport<NullFormat>(state, ".null"); }
void BM_WholeExport_Csv(benchmark::State& state) { WholeExport<exports::TCsvShortcutExport>(state, ".csv"); }
void BM_WholeExport_Html(benchmark::State& state) { WholeExport<exports::THtmlShortcutExport>(state, ".htm"); }

BENCHMARK(BM_Baseline_872LookUps);
BENCHMARK(BM_DriverWithNullFormat);
BENCHMARK(BM_WholeExport_Csv);
BENCHMARK(BM_WholeExport_Html);

}  // namespace

BENCHMARK_MAIN();
