#pragma once
// The key allocation matrix export: every key of the virtual-key table that the matrix examines, under each of
// the eight modifier combinations, with the operating-system and IDE owners of each combination, written
// through a chosen format. Widget-free: the command line and the Qt view both drive it.
#include <functional>
#include <string>

#include "exports/ShortcutExport.h"
#include "factory/IRepository.h"

namespace quarn::shortcut::exports {

// The name under which a run registers its hot-key identifier atom.
inline constexpr const char* kMatrixExportAtomName = "TfrmSearchRegisteredShortcuts";
// The entry that marks a combination taken by the operating system.
inline constexpr const char* kOperatingSystemHotKey = "OS Hotkey";

// What a progress bar shows: shown at Minimum, advanced one step per table row (all 257 rows, exported or
// not, also the row an error interrupts), hidden at the end of the run.
struct TExportProgress {
  int Minimum = 0;
  int Maximum = 0;
  int Position = 0;
  bool Visible = false;
};

using TExportProgressCallback = std::function<void(const TExportProgress&)>;

struct TMatrixExportOptions {
  platform::HWND WindowHandle = 0;  // owner of the save dialog and of the trial hot-key registrations
  bool OpenAfterwards = true;  // open the written file with the desktop's handler for its type
  TExportProgressCallback Progress;  // may be empty
};

enum class TMatrixExportStatus {
  NoFormat,  // no format chosen: nothing done
  Cancelled,  // the save dialog was cancelled: nothing written
  NotCreated,  // the format could not create the file: nothing written
  Written,  // the whole matrix was written
};

struct TMatrixExportResult {
  TMatrixExportStatus Status = TMatrixExportStatus::NoFormat;
  std::string FileName;  // the file written (or that could not be created); empty when cancelled
  std::string FileExtension;  // the format's extension, as asked once at the start of the run
  bool Opened = false;  // whether the file was handed to the desktop's opener
  platform::NativeUInt OpenResult = 0;  // the opener's answer in ShellExecute's sense (above 32: success)
  int Keys = 0;  // the keys written, one row of the matrix each
};

// Runs one export. Errors raised by a look-up or by the format pass on after the clean-up: the atom is
// deleted, the progress hidden and the format finalised; the format then keeps no partial file.
class TMatrixExport {
public:
  // The two repositories are obtained once, for this run and the ones after it.
  explicit TMatrixExport(const factory::IRepositoryFactoryPtr& ARepositoryFactory);
  TMatrixExport(repository::ISystemRepositoryPtr ASystemRepository,
                repository::IToolsApiRepositoryPtr AToolsApiRepository);

  // Asks the user for the file through the system's save dialog, with the format's extension as default.
  TMatrixExportResult Execute(IShortcutExport* AFormat, const TMatrixExportOptions& AOptions);
  // Writes to a file the caller has already chosen (the command line's output file).
  TMatrixExportResult ExecuteTo(IShortcutExport* AFormat, const std::string& AFileName,
                                const TMatrixExportOptions& AOptions);

private:
  TMatrixExportResult Run(IShortcutExport& AFormat, std::string AFileExtension, const std::string& AFileName,
                          const TMatrixExportOptions& AOptions);
  // Returns the number of keys written.
  int WriteMatrix(IShortcutExport& AFormat, TExportData& AData, const TMatrixExportOptions& AOptions);

  factory::IRepositoryFactoryPtr FRepositoryFactory;  // empty when made over repositories
  repository::ISystemRepositoryPtr FSystemRepository;
  repository::IToolsApiRepositoryPtr FToolsApiRepository;
};

}  // namespace quarn::shortcut::exports
