#pragma once
// The key allocation matrix as comma-separated text: a header line and one line per key.
#include <string>
#include <vector>

#include "exports/ExportFile.h"
#include "exports/ShortcutExport.h"

namespace quarn::shortcut::exports {

// Joins the texts with commas. A text holding a comma, a double quote or a character from U+0001 to U+0020
// is written between double quotes with its inner quotes doubled; a list of one empty text gives "".
std::string CommaText(const std::vector<std::string>& AStrings);

class TCsvShortcutExport final : public TShortcutExport {
public:
  using TShortcutExport::TShortcutExport;

  static std::string ExportName() { return "CSV"; }

  std::string FileExtension() override { return "csv"; }
  bool InitialiseExport(const std::string& AFileName, TExportDataPtr& AExportData) override;
  void FinaliseExport(TExportDataPtr AExportData) override;
  void StartHeader(TExportData& AExportData) override;
  void AddHeader(TExportData& AExportData, const std::string& AHeader) override;
  void EndHeader(TExportData& AExportData) override;
  void StartKey(TExportData& AExportData, const platform::keys::TVirtualKeyDetail& AVirtualKeyDetail) override;
  void EndKey(TExportData& AExportData) override;
  void StartKeyWithModifier(TExportData& AExportData) override;
  void AddKeyWithModifierDetails(TExportData& AExportData, const std::string& ADetails,
                                 TDetailsType ADetailsType) override;
  void EndKeyWithModifier(TExportData& AExportData) override;

  class TCsvShortcutData final : public TExportData {
  public:
    explicit TCsvShortcutData(std::unique_ptr<TExportFile> AStreamWriter) : FStreamWriter(std::move(AStreamWriter)) {}
    std::vector<std::string>& RowDetails() { return FRowDetails; }
    std::vector<std::string>& CellDetails() { return FCellDetails; }
    TExportFile& StreamWriter() { return *FStreamWriter; }
    // Set between the start and the end of a line: a run finalised there was interrupted.
    bool FInsideLine = false;

  private:
    std::unique_ptr<TExportFile> FStreamWriter;
    std::vector<std::string> FRowDetails;
    std::vector<std::string> FCellDetails;
  };
};

}  // namespace quarn::shortcut::exports
