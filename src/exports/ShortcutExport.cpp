/*
 * Supplies the base format's refusing behaviour and the process-wide list of formats. The base
 * turns down InitialiseExport, so a driver that honours that answer never reaches the operations
 * that throw. The list starts empty: RegisterExportFormats has to be called to fill it.
 */
#include "exports/ShortcutExport.h"

#include "exports/Csv.h"
#include "exports/Html.h"

namespace quarn::shortcut::exports {

namespace {

IShortcutExportRepositoryPtr gShortcutExportRepository;

[[noreturn]] void Abstract(const char* AOperation) {
  throw EAbstractError(std::string("abstract export operation called: ") + AOperation);
}

}  // namespace

// Clears the caller's pointer as well, so a refused run leaves no data from an earlier one behind.
bool TShortcutExport::InitialiseExport(const std::string&, TExportDataPtr& AExportData) {
  AExportData.reset();
  return false;
}

void TShortcutExport::FinaliseExport(TExportDataPtr) { Abstract("FinaliseExport"); }
void TShortcutExport::StartHeader(TExportData&) { Abstract("StartHeader"); }
void TShortcutExport::AddHeader(TExportData&, const std::string&) { Abstract("AddHeader"); }
void TShortcutExport::EndHeader(TExportData&) { Abstract("EndHeader"); }
void TShortcutExport::StartKey(TExportData&, const platform::keys::TVirtualKeyDetail&) { Abstract("StartKey"); }
void TShortcutExport::EndKey(TExportData&) { Abstract("EndKey"); }
void TShortcutExport::StartKeyWithModifier(TExportData&) { Abstract("StartKeyWithModifier"); }
void TShortcutExport::AddKeyWithModifierDetails(TExportData&, const std::string&, TDetailsType) {
  Abstract("AddKeyWithModifierDetails");
}
void TShortcutExport::EndKeyWithModifier(TExportData&) { Abstract("EndKeyWithModifier"); }

IShortcutExportRepositoryPtr GetShortcutExportRepository() {
  if (!gShortcutExportRepository) gShortcutExportRepository = std::make_shared<TShortcutExportRepository>();
  return gShortcutExportRepository;
}

// Drops just this reference; a caller still holding the pointer keeps the old registry and its
// formats alive.
void ReleaseShortcutExportRepository() { gShortcutExportRepository.reset(); }

// Calling this twice on one registry lists both formats twice.
void RegisterExportFormats(IShortcutExportRepository& ARepository) {
  ARepository.Add(ShortcutExportClassOf<TCsvShortcutExport>());
  ARepository.Add(ShortcutExportClassOf<THtmlShortcutExport>());
}

}  // namespace quarn::shortcut::exports
