/*
 * Turns the calls of an export run into comma-separated lines. InitialiseExport creates the data
 * object that the later calls share; the header and key calls collect fields in its row list, and
 * EndHeader or EndKey writes that list as one line. Within a key, the details of each modifier
 * cell are collected apart and joined into a single row field, so comma text is nested in comma
 * text. FinaliseExport commits the file only when no line is left open and no write has failed.
 */
#include "exports/Csv.h"

#include <array>

#include "platform/text/Text.h"

namespace quarn::shortcut::exports {

namespace {

// The bytes that make a field quoted: U+0001 to U+0020, the comma and the double quote. Bytes of multi-byte
// UTF-8 sequences are all above 0x7F, so no other character is mistaken for one of them.
constexpr auto kQuoting = [] {
  std::array<bool, 256> quoting{};
  // Starting at 1 leaves NUL out, so that byte alone does not cause quotes; a space does, so "Page
  // Up" is quoted.
  for (int c = 0x01; c <= 0x20; ++c) quoting[c] = true;
  quoting[','] = quoting['"'] = true;
  return quoting;
}();

bool NeedsQuotes(std::string_view AText) {
  // Where char is signed, byte 0xC3 would be a negative index without the cast; with it the index
  // is 195.
  for (const char c : AText)
    if (kQuoting[static_cast<unsigned char>(c)]) return true;
  return false;
}

using TData = TCsvShortcutExport::TCsvShortcutData;

void WriteRow(TData& AData) {
  AData.StreamWriter().WriteLine(CommaText(AData.RowDetails()));
  // Reached only when the write succeeded: if WriteLine raises, the flag stays set and
  // FinaliseExport drops the file.
  AData.FInsideLine = false;
}

}  // namespace

std::string CommaText(const std::vector<std::string>& AStrings) {
  // Keeps a list of one empty text distinct from an empty list, which gives no characters at all.
  if (AStrings.size() == 1 && AStrings.front().empty()) return "\"\"";
  std::size_t size = AStrings.size();
  // Allows for the commas and two outer quotes per field; doubled inner quotes may still make the
  // string grow.
  for (const std::string& field : AStrings) size += field.size() + 2;
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < AStrings.size(); ++i) {
    if (i > 0) text += ',';
    const std::string_view field = AStrings[i];
    if (!NeedsQuotes(field)) {
      text += field;
      continue;
    }
    text += '"';
    std::size_t start = 0;
    // Copies up to and including each quote, then adds a second one: a"b goes out as a" then "
    // then b, giving "a""b" with the outer quotes.
    for (std::size_t quote; (quote = field.find('"', start)) != std::string_view::npos; start = quote + 1) {
      text.append(field.substr(start, quote + 1 - start));
      text += '"';
    }
    text.append(field.substr(start));
    text += '"';
  }
  return text;
}

bool TCsvShortcutExport::InitialiseExport(const std::string& AFileName, TExportDataPtr& AExportData) {
  // Cleared first, so a failure leaves the caller with a null pointer and not the data of an
  // earlier run.
  AExportData.reset();
  try {
    auto file = TExportFile::Create(AFileName);
    if (!file) return false;
    AExportData = std::make_unique<TData>(std::move(file));
    return true;
  } catch (...) {
    AExportData.reset();
    return false;
  }
}

void TCsvShortcutExport::FinaliseExport(TExportDataPtr AExportData) {
  // Null is what a failed InitialiseExport leaves behind, so finalising after it does nothing.
  if (!AExportData) return;
  TData& data = DataOf<TData>(*AExportData);
  // A run that ended inside a line was interrupted: its file is dropped (with the data) rather than
  // put in place half written.
  if (!data.FInsideLine && !data.StreamWriter().Failed()) data.StreamWriter().Commit();
}

void TCsvShortcutExport::StartHeader(TExportData& AExportData) {
  TData& data = DataOf<TData>(AExportData);
  data.RowDetails().clear();
  data.FInsideLine = true;
}

void TCsvShortcutExport::AddHeader(TExportData& AExportData, const std::string& AHeader) {
  DataOf<TData>(AExportData).RowDetails().push_back(AHeader);
}

void TCsvShortcutExport::EndHeader(TExportData& AExportData) { WriteRow(DataOf<TData>(AExportData)); }

void TCsvShortcutExport::StartKey(TExportData& AExportData,
                                  const platform::keys::TVirtualKeyDetail& AVirtualKeyDetail) {
  TData& data = DataOf<TData>(AExportData);
  data.RowDetails().clear();
  data.FInsideLine = true;
  // A key without a constant name is listed by its value in at least two hex digits, 7 as $07.
  if (!AVirtualKeyDetail.ConstantName.empty())
    data.RowDetails().emplace_back(AVirtualKeyDetail.ConstantName);
  else
    data.RowDetails().push_back(platform::text::Format("$%.2X", AVirtualKeyDetail.Value));
  data.RowDetails().emplace_back(AVirtualKeyDetail.Description);
}

void TCsvShortcutExport::EndKey(TExportData& AExportData) { WriteRow(DataOf<TData>(AExportData)); }

void TCsvShortcutExport::StartKeyWithModifier(TExportData& AExportData) {
  // Clears only the cell; the row keeps the fields gathered so far for this key.
  DataOf<TData>(AExportData).CellDetails().clear();
}

void TCsvShortcutExport::AddKeyWithModifierDetails(TExportData& AExportData, const std::string& ADetails,
                                                   TDetailsType) {
  DataOf<TData>(AExportData).CellDetails().push_back(ADetails);
}

void TCsvShortcutExport::EndKeyWithModifier(TExportData& AExportData) {
  TData& data = DataOf<TData>(AExportData);
  // The joined cell is quoted again when the row is written: Undo and "a b" join to Undo,"a b" and
  // end up as "Undo,""a b""". A cell without details still adds an empty field, which keeps the
  // later columns in place.
  data.RowDetails().push_back(CommaText(data.CellDetails()));
}

}  // namespace quarn::shortcut::exports
