/*
 * Drives a chosen format through one complete matrix run and turns the outcome into a result
 * record. Execute and ExecuteTo differ only in where the file name comes from; both end in Run,
 * which owns the format's run data and places WriteMatrix between InitialiseExport and
 * FinaliseExport. WriteMatrix first probes the operating system for all cells, then walks the key
 * table again and merges those answers with each cell's IDE bindings. When something throws, scope
 * guards clean up in reverse order.
 */
#include "exports/MatrixExport.h"

#include "platform/ScopeExit.h"
#include "platform/keys/VirtualKeys.h"

namespace quarn::shortcut::exports {

namespace {

constexpr int kProgressMaximum = static_cast<int>(platform::keys::VirtualKeyCount);

void Report(const TMatrixExportOptions& AOptions, const TExportProgress& AProgress) {
  if (AOptions.Progress) AOptions.Progress(AProgress);
}

// On the way out of a failure the first error is the one to report: a failing report is dropped.
void ReportQuietly(const TMatrixExportOptions& AOptions, const TExportProgress& AProgress) noexcept {
  // Called from scope guards while another exception may be unwinding; letting a second one out of
  // this noexcept function would end the process.
  try {
    Report(AOptions, AProgress);
  } catch (...) {
  }
}

}  // namespace

// Dereferences the factory, so it must not be null, and keeps it because WriteMatrix opens a scan
// from it.
TMatrixExport::TMatrixExport(const factory::IRepositoryFactoryPtr& ARepositoryFactory)
    : FRepositoryFactory(ARepositoryFactory),
      FSystemRepository(ARepositoryFactory->SystemRepository()),
      FToolsApiRepository(ARepositoryFactory->ToolsApiRepository()) {}

TMatrixExport::TMatrixExport(repository::ISystemRepositoryPtr ASystemRepository,
                             repository::IToolsApiRepositoryPtr AToolsApiRepository)
    : FSystemRepository(std::move(ASystemRepository)), FToolsApiRepository(std::move(AToolsApiRepository)) {}

TMatrixExportResult TMatrixExport::Execute(IShortcutExport* AFormat, const TMatrixExportOptions& AOptions) {
  if (!AFormat) return {};
  std::string extension = AFormat->FileExtension();
  std::string fileName;
  if (!FSystemRepository->GetSaveFileName(AOptions.WindowHandle, extension, fileName))
    return {TMatrixExportStatus::Cancelled, {}, std::move(extension), false};
  return Run(*AFormat, std::move(extension), fileName, AOptions);
}

TMatrixExportResult TMatrixExport::ExecuteTo(IShortcutExport* AFormat, const std::string& AFileName,
                                             const TMatrixExportOptions& AOptions) {
  if (!AFormat) return {};
  return Run(*AFormat, AFormat->FileExtension(), AFileName, AOptions);
}

TMatrixExportResult TMatrixExport::Run(IShortcutExport& AFormat, std::string AFileExtension,
                                       const std::string& AFileName, const TMatrixExportOptions& AOptions) {
  TMatrixExportResult result{TMatrixExportStatus::NotCreated, AFileName, std::move(AFileExtension), false};
  TExportDataPtr data;
  // A refusal returns before the guard below exists, so FinaliseExport is not called for a run
  // that never began; the status is still NotCreated.
  if (!AFormat.InitialiseExport(AFileName, data)) return result;
  // A format that needs no state of its own still gets something to be handed back.
  if (!data) data = std::make_unique<TExportData>();
  // On failure the format drops its unfinished file; the first error is the one to report.
  platform::ScopeExit finaliseOnFailure([&] {
    try {
      AFormat.FinaliseExport(std::move(data));
    } catch (...) {
    }
  });
  result.Keys = WriteMatrix(AFormat, *data, AOptions);
  // Disarmed before the regular call: if that one throws, the guard would otherwise call
  // FinaliseExport again with a pointer already moved from.
  finaliseOnFailure.Release();
  AFormat.FinaliseExport(std::move(data));
  result.Status = TMatrixExportStatus::Written;
  if (AOptions.OpenAfterwards && FSystemRepository->FileExists(AFileName, true)) {
    result.OpenResult =
        FSystemRepository->ShellExecute(AOptions.WindowHandle, "open", AFileName, "", "", platform::SW_SHOWNORMAL);
    result.Opened = true;
  }
  return result;
}

int TMatrixExport::WriteMatrix(IShortcutExport& AFormat, TExportData& AData, const TMatrixExportOptions& AOptions) {
  repository::ISystemRepository& system = *FSystemRepository;
  // Every binding of a module reads the same version resource: once per export.
  const platform::ScanScope scan = FRepositoryFactory ? FRepositoryFactory->OpenScan() : platform::ScanScope();
  // The atom is the identifier of every probe of the run: it keeps our trial registrations apart from hot
  // keys that other code of the process holds.
  const std::uint16_t atom = system.GlobalAddAtom(kMatrixExportAtomName);
  platform::ScopeExit deleteAtom([&] { system.GlobalDeleteAtom(atom); });
  TExportProgress progress{0, kProgressMaximum, 0, true};
  int keys = 0;
  // Declared after deleteAtom, so on a failure the bar is hidden first and the atom deleted next.
  // Capturing progress by reference makes this last report carry the position reached by then.
  platform::ScopeExit hideOnFailure([&] {
    progress.Visible = false;
    ReportQuietly(AOptions, progress);
  });
  Report(AOptions, progress);
  AFormat.StartHeader(AData);
  AFormat.AddHeader(AData, "Value/Constant");
  AFormat.AddHeader(AData, "Description");
  for (const std::uint32_t modifiers : platform::keys::TModifterCheckingOrder)
    AFormat.AddHeader(AData, system.ModifiersToString(static_cast<int>(modifiers)));
  AFormat.EndHeader(AData);

  // Every cell's operating-system probe in one exchange with the system, in the order the cells are written.
  std::vector<platform::hotkey::Combination> combinations;
  // Must keep the same filter and nesting as the writing loop below, since answers are matched to
  // cells by position alone. With eight modifier combinations, the first matrix row owns answers 0
  // to 7 and the second 8 to 15.
  for (const platform::keys::TVirtualKeyDetail& row : platform::keys::TVirtualKeys) {
    if (!row.CheckedBy.Contains(platform::keys::TCheck::Matrix)) continue;
    for (const std::uint32_t modifiers : platform::keys::TModifterCheckingOrder)
      combinations.push_back({modifiers, row.Value});
  }
  const std::vector<bool> registered =
      system.AreHotKeysRegisteredByTheOperatingSystem(AOptions.WindowHandle, atom, combinations);
  std::size_t cell = 0;

  for (const platform::keys::TVirtualKeyDetail& row : platform::keys::TVirtualKeys) {
    // A failing row still counts as done before the bar is hidden.
    platform::ScopeExit countFailedRow([&] {
      ++progress.Position;
      ReportQuietly(AOptions, progress);
    });
    if (row.CheckedBy.Contains(platform::keys::TCheck::Matrix)) {
      AFormat.StartKey(AData, row);
      for (const std::uint32_t modifiers : platform::keys::TModifterCheckingOrder) {
        AFormat.StartKeyWithModifier(AData);
        // The index moves on for a free combination too, or later cells would read a neighbour's
        // answer. The system's entry goes in ahead of the IDE ones; a cell with neither stays
        // empty.
        if (registered[cell++])
          AFormat.AddKeyWithModifierDetails(AData, kOperatingSystemHotKey, TDetailsType::OperatingSystem);
        const platform::TShortCut shortCut =
            system.ShortCut(row.Value, system.ModifiersToShiftState(static_cast<int>(modifiers)));
        for (const repository::TModuleDetail& detail : FToolsApiRepository->GetKeyboardBindingsDetails(shortCut))
          AFormat.AddKeyWithModifierDetails(AData, detail.GetDisplayText(), TDetailsType::IDE);
        AFormat.EndKeyWithModifier(AData);
      }
      AFormat.EndKey(AData);
      ++keys;
    }
    // Disarmed before the normal count so that a throwing Report cannot count the row twice: in
    // the fifth row Position goes from 4 to 5 once, whichever path is taken.
    countFailedRow.Release();
    ++progress.Position;
    Report(AOptions, progress);
  }
  hideOnFailure.Release();
  progress.Visible = false;
  Report(AOptions, progress);
  return keys;
}

TExportFormatChoice::TExportFormatChoice(factory::IRepositoryFactoryPtr ARepositoryFactory,
                                         std::vector<TShortcutExportClass> AClasses)
    : FRepositoryFactory(std::move(ARepositoryFactory)), FClasses(std::move(AClasses)) {}

std::vector<std::string> TExportFormatChoice::Names() const {
  std::vector<std::string> names;
  names.reserve(FClasses.size());
  // A class without a name function still yields an empty entry, which keeps each name at the
  // index ActionListChange expects.
  for (const TShortcutExportClass& c : FClasses) names.push_back(c.ExportName ? c.ExportName() : std::string());
  return names;
}

// Drops the former format before looking at the index, so an index below 0 or from Count() up
// leaves no format and -1 as the choice. A class without Create stays chosen but gives no object.
void TExportFormatChoice::ActionListChange(int AIndex) {
  FCurrentShortcutExport.reset();
  FChosenIndex = -1;
  if (AIndex < 0 || AIndex >= Count()) return;
  FChosenIndex = AIndex;
  if (FClasses[static_cast<std::size_t>(AIndex)].Create)
    FCurrentShortcutExport = FClasses[static_cast<std::size_t>(AIndex)].Create(FRepositoryFactory);
}

}  // namespace quarn::shortcut::exports
