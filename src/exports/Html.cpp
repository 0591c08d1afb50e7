#include "exports/Html.h"

#include <system_error>

#include "exports/MatrixPage.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::exports {

namespace {

using THtmlData = THtmlShortcutExport::THtmlShortcutData;

std::vector<std::string_view> SplitLines(std::string_view AText) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = AText.find('\n', start);
    lines.push_back(AText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// Writes the block's lines, each ending in CR LF, and one empty line after them.
void WriteBlock(THtmlData& AData) {
  for (const std::string& line : AData.RowDetails()) AData.StreamWriter().WriteLine(line);
  AData.StreamWriter().WriteLine({});
  AData.FInsideBlock = false;
}

void StartBlock(THtmlData& AData) {
  AData.RowDetails().clear();
  AData.FInsideBlock = true;
}

}  // namespace

std::string StrHtmlEncode(std::string_view AText) {
  std::string encoded;
  encoded.reserve(AText.size());
  for (const char c : AText) {
    switch (c) {
      case '&': encoded += "&amp;"; break;
      case '<': encoded += "&lt;"; break;
      case '>': encoded += "&gt;"; break;
      case '"': encoded += "&quot;"; break;
      default: encoded += c;
    }
  }
  return encoded;
}

const std::vector<std::string_view>& THtmlShortcutExport::HeadLines() {
  // The head is MatrixPage.html, inlined at build time. Its script keeps the header row and the key column in
  // view: it lays floating copies of the locked cells over the table and moves them with the scroll position.
  static const std::vector<std::string_view> lines = SplitLines(kMatrixPageHead);
  return lines;
}

bool THtmlShortcutExport::InitialiseExport(const std::string& AFileName, TExportDataPtr& AExportData) {
  AExportData.reset();
  try {
    auto file = TExportFile::Create(AFileName);
    if (!file) return false;
    auto data = std::make_unique<THtmlData>(std::move(file));
    for (std::string_view line : HeadLines()) data->StreamWriter().WriteLine(line);
    data->StreamWriter().WriteLine({});
    AExportData = std::move(data);
    return true;
  } catch (const std::system_error& e) {
    TExportFile::NoteFailure(e.code().message());  // a full device fails here already
    AExportData.reset();
    return false;
  } catch (...) {
    // The data goes with its temporary file; nothing is left behind.
    AExportData.reset();
    return false;
  }
}

void THtmlShortcutExport::FinaliseExport(TExportDataPtr AExportData) {
  if (!AExportData) return;
  THtmlData& data = DataOf<THtmlData>(*AExportData);
  // A run that ended inside a block was interrupted: its file is dropped (with the data) rather than
  // put in place half written.
  if (data.FInsideBlock || data.StreamWriter().Failed()) return;
  StartBlock(data);
  for (const char* line : {"</tbody>", "</table>", "</div>", "</body>", "</html>"})
    data.RowDetails().emplace_back(line);
  WriteBlock(data);
  data.StreamWriter().Commit();
}

void THtmlShortcutExport::StartHeader(TExportData& AExportData) {
  THtmlData& data = DataOf<THtmlData>(AExportData);
  StartBlock(data);
  data.RowDetails().emplace_back("<thead>");
  data.RowDetails().emplace_back("<tr>");
}

void THtmlShortcutExport::AddHeader(TExportData& AExportData, const std::string& AHeader) {
  THtmlData& data = DataOf<THtmlData>(AExportData);
  // Only the corner cell, the first after "<thead>" and "<tr>", follows both scroll directions.
  const char* cls = data.RowDetails().size() == 2 ? "locked_row_column" : "locked_row";
  data.RowDetails().push_back(std::string(R"(<th style="background: #C96;" class=")") + cls + R"(" id=")" + cls +
                              R"(">)" + StrHtmlEncode(AHeader) + "</th>");
}

void THtmlShortcutExport::EndHeader(TExportData& AExportData) {
  THtmlData& data = DataOf<THtmlData>(AExportData);
  for (const char* line : {"</tr>", "</thead>", "<tbody>"}) data.RowDetails().emplace_back(line);
  WriteBlock(data);
}

void THtmlShortcutExport::StartKey(TExportData& AExportData,
                                   const platform::keys::TVirtualKeyDetail& AVirtualKeyDetail) {
  THtmlData& data = DataOf<THtmlData>(AExportData);
  StartBlock(data);
  data.RowDetails().emplace_back("<tr>");
  constexpr std::string_view keyCell = R"(<td style="background:#c96;" class="locked_column" id="locked_column">)";
  if (!AVirtualKeyDetail.ConstantName.empty())
    data.RowDetails().push_back(std::string(keyCell) + StrHtmlEncode(AVirtualKeyDetail.ConstantName) + "</td>");
  else
    data.RowDetails().push_back(std::string(keyCell) + platform::text::Format("$%.2X", AVirtualKeyDetail.Value) +
                                "</td>");
  data.RowDetails().push_back("<td>" + StrHtmlEncode(AVirtualKeyDetail.Description) + "</td>");
}

void THtmlShortcutExport::EndKey(TExportData& AExportData) {
  THtmlData& data = DataOf<THtmlData>(AExportData);
  data.RowDetails().emplace_back("</tr>");
  WriteBlock(data);
}

void THtmlShortcutExport::StartKeyWithModifier(TExportData& AExportData) {
  DataOf<THtmlData>(AExportData).CellDetails().clear();
}

void THtmlShortcutExport::AddKeyWithModifierDetails(TExportData& AExportData, const std::string& ADetails,
                                                    TDetailsType ADetailsType) {
  THtmlData& data = DataOf<THtmlData>(AExportData);
  if (ADetailsType == TDetailsType::OperatingSystem)
    data.CellDetails().push_back(R"(<font color="FF0000">)" + StrHtmlEncode(ADetails) + "</font>");
  else
    data.CellDetails().push_back(StrHtmlEncode(ADetails));
}

void THtmlShortcutExport::EndKeyWithModifier(TExportData& AExportData) {
  THtmlData& data = DataOf<THtmlData>(AExportData);
  auto& row = data.RowDetails();
  const auto& cell = data.CellDetails();
  row.emplace_back("<td>");
  if (cell.size() == 1) {
    row.push_back(cell.front());
  } else if (cell.size() > 1) {
    row.emplace_back("<ol>");
    for (const std::string& entry : cell) row.push_back("<li>" + entry + "</li>");
    row.emplace_back("</ol>");
  }
  row.emplace_back("</td>");
}

}  // namespace quarn::shortcut::exports
