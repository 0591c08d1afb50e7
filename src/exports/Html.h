#pragma once
// The key allocation matrix as one HTML page whose header row and key column stay in view while it scrolls.
#include <string>
#include <string_view>
#include <vector>

#include "exports/ExportFile.h"
#include "exports/ShortcutExport.h"

namespace quarn::shortcut::exports {

// Replaces & < > and " by their entities, in that order; nothing else changes.
std::string StrHtmlEncode(std::string_view AText);

class THtmlShortcutExport final : public TShortcutExport {
public:
  using TShortcutExport::TShortcutExport;

  static std::string ExportName() { return "HTML"; }

  std::string FileExtension() override { return "htm"; }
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

  // The page head's lines, from "<html>" to the table's start tag.
  static const std::vector<std::string_view>& HeadLines();

  class THtmlShortcutData final : public TExportData {
  public:
    explicit THtmlShortcutData(std::unique_ptr<TExportFile> AStreamWriter) : FStreamWriter(std::move(AStreamWriter)) {}
    std::vector<std::string>& RowDetails() { return FRowDetails; }
    std::vector<std::string>& CellDetails() { return FCellDetails; }
    TExportFile& StreamWriter() { return *FStreamWriter; }
    // Set between the start and the end of a block: a run finalised there was interrupted.
    bool FInsideBlock = false;

  private:
    std::unique_ptr<TExportFile> FStreamWriter;
    std::vector<std::string> FRowDetails;
    std::vector<std::string> FCellDetails;
  };
};

}  // namespace quarn::shortcut::exports
