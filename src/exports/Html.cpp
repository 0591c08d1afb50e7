#include "exports/Html.h"

#include <system_error>

#include "platform/text/Text.h"

namespace quarn::shortcut::exports {

namespace {

using TData = THtmlShortcutExport::THtmlShortcutData;

// The page head, line by line. The script keeps the header row and the key column in view: it lays floating
// copies of the locked cells over the table and moves them with the scroll position.
constexpr std::string_view kHead = R"(<html>
<head>
<script type="text/javascript">
<!--
// Removes one run of white space: the leading run if there is one, otherwise the trailing run.
function trimText(text) {
  return text.replace(/^\s+|\s+$/, '');
}

function removeClassName(elem, className) {
  elem.className = trimText(elem.className.replace(className, ''));
}

function addCSSClass(elem, className) {
  removeClassName(elem, className);
  elem.className = trimText(elem.className + ' ' + className);
}

// Gives the rows of every scroll table alternating classes, starting with "alternateRow" on the first row.
function stripedTable() {
  var tables = document.getElementsByTagName('table');
  for (var t = 0; t < tables.length; t++) {
    var classes = tables[t].getAttribute('class');
    if (!classes || classes.indexOf('scrollTable') == -1) continue;
    var rows = tables[t].getElementsByTagName('tr');
    for (var r = 0; r < rows.length; r++) {
      removeClassName(rows[r], 'alternateRow');
      addCSSClass(rows[r], 'normalRow');
    }
    for (var r = 0; r < rows.length; r += 2) {
      removeClassName(rows[r], 'normalRow');
      addCSSClass(rows[r], 'alternateRow');
    }
  }
}

/*
  Table lock, written for this matrix: keeps the marked cells of a table in view while the page scrolls.
  Mark the cells with class names and call TableLock from the body's load handler, e.g.

    <body onload='TableLock("grid", "left", "top", "corner");'>
    <table id="grid">
      <tr><th class="corner">Key</th><th class="top">Shift</th></tr>
      <tr><td class="left">F1</td><td>Help</td></tr>
    </table>

  Cells of the "top" class follow vertical scrolling, cells of the "left" class follow horizontal
  scrolling and cells of the "corner" class follow both. Class names are matched as parts of the class
  attribute, the top name first.
*/
var TL_tables = new Array();

function TL_settings(table_id, left_class_name, headline_class_name, lock_class_name) {
  this.table_id = table_id;
  this.left_class_name = left_class_name;
  this.headline_class_name = headline_class_name;
  this.lock_class_name = lock_class_name;
  this.row_elements = new Array();
  this.column_elements = new Array();
  this.lock_elements = new Array();
  this.min_x = 10000;
  this.min_y = 10000;
  this.max_x = 0;
  this.max_y = 0;
  this.inner_width = 0;
  this.inner_height = 0;
}

function TL_struct(node, oldnode, xpos, ypos) {
  this.node = node;
  this.oldnode = oldnode;
  this.xpos = xpos;
  this.ypos = ypos;
}

function TableLock(table_id, left_class_name, headline_class_name, lock_class_name) {
  var settings = new TL_settings(table_id, left_class_name, headline_class_name, lock_class_name);
  TableLock_resize(settings);
  TL_tables.push(settings);
  window.onscroll = TableLock_update;
  TableLock_update();
  window.setInterval(function () {
    if (window.innerWidth != settings.inner_width && window.innerHeight != settings.inner_height) {
      TableLock_resize(settings);
      TableLock_update();
    }
  }, 1000);
}

function TableLock_resize(settings) {
  var table = document.getElementById(settings.table_id);
  if (!table) {
    alert("TableLock can't find table " + settings.table_id);
    return;
  }
  var previous = settings.row_elements.concat(settings.column_elements, settings.lock_elements);
  for (var i = 0; i < previous.length; i++) {
    if (previous[i].node.parentNode == document.body) document.body.removeChild(previous[i].node);
  }
  settings.row_elements = new Array();
  settings.column_elements = new Array();
  settings.lock_elements = new Array();
  settings.inner_width = window.innerWidth;
  settings.inner_height = window.innerHeight;
  settings.min_x = 10000;
  settings.min_y = 10000;
  settings.max_x = 0;
  settings.max_y = 0;
  var rows = new Array();
  var columns = new Array();
  var locks = new Array();
  var copies = 0;
  var tags = new Array('td', 'th');
  for (var t = 0; t < tags.length; t++) {
    var cells = table.getElementsByTagName(tags[t]);
    for (var c = 0; c < cells.length; c++) {
      var cell = cells[c];
      var pos = TL_getPos(cell);
      if (pos.x < settings.min_x) settings.min_x = pos.x;
      if (pos.y < settings.min_y) settings.min_y = pos.y;
      if (pos.x > settings.max_x) settings.max_x = pos.x;
      if (pos.y > settings.max_y) settings.max_y = pos.y;
      var classes = cell.getAttribute('class') || '';
      if (classes.indexOf(settings.left_class_name) == -1 && classes.indexOf(settings.lock_class_name) == -1 &&
          classes.indexOf(settings.headline_class_name) == -1) continue;
      if (copies == 2000) return;
      copies++;
      var copy = document.createElement('div');
      for (var property in cell.style) {
        if (typeof cell.style[property] != 'string') continue;
        try {
          copy.style[property] = cell.style[property];
        } catch (e) {
        }
      }
      copy.innerHTML = cell.innerHTML;
      copy.style.width = cell.offsetWidth + 'px';
      copy.style.height = cell.offsetHeight + 'px';
      copy.style.position = 'absolute';
      copy.style.left = pos.x + 'px';
      copy.style.top = pos.y + 'px';
      var element = new TL_struct(copy, cell, pos.x, pos.y);
      if (classes.indexOf(settings.headline_class_name) != -1) columns.push(element);
      else if (classes.indexOf(settings.lock_class_name) != -1) locks.push(element);
      else rows.push(element);
    }
  }
  settings.row_elements = rows;
  settings.column_elements = columns;
  settings.lock_elements = locks;
  var all = rows.concat(columns, locks);
  for (var i = 0; i < all.length; i++) document.body.appendChild(all[i].node);
}

function TableLock_update() {
  var x = window.pageXOffset || 0;
  var y = window.pageYOffset || 0;
  if (document.all) {
    if (document.compatMode == 'CSS1Compat') {
      x = document.documentElement.scrollLeft;
      y = document.documentElement.scrollTop;
    } else {
      x = document.body.scrollLeft;
      y = document.body.scrollTop;
    }
  }
  for (var t = 0; t < TL_tables.length; t++) {
    var settings = TL_tables[t];
    var dx = x > settings.min_x ? x - settings.min_x : 0;
    var dy = y > settings.min_y ? y - settings.min_y : 0;
    for (var i = 0; i < settings.row_elements.length; i++) {
      var e = settings.row_elements[i];
      e.node.style.left = Math.min(e.xpos + dx, settings.max_x) + 'px';
    }
    for (var i = 0; i < settings.column_elements.length; i++) {
      var e = settings.column_elements[i];
      e.node.style.top = Math.min(e.ypos + dy, settings.max_y) + 'px';
    }
    for (var i = 0; i < settings.lock_elements.length; i++) {
      var e = settings.lock_elements[i];
      e.node.style.left = Math.min(e.xpos + dx, settings.max_x) + 'px';
      e.node.style.top = Math.min(e.ypos + dy, settings.max_y) + 'px';
    }
  }
}

function TL_getPos(oElement) {
  var x = 0;
  var y = 0;
  while (oElement) {
    x += oElement.offsetLeft;
    y += oElement.offsetTop;
    oElement = oElement.offsetParent;
  }
  return { x: x, y: y };
}

// Added rather than assigned: the body's onload attribute takes the window's onload property for itself.
if (window.addEventListener) window.addEventListener('load', stripedTable, false);
else if (window.attachEvent) window.attachEvent('onload', stripedTable);
-->
</script>

<style type="text/css">
<!--
/* make TD elements pretty. Provide alternating classes for striping the table */
/* after the "Zebra Tables" article of A List Apart */
tbody tr.normalRow td {
    background: #FFF;
    border-bottom: none;
    border-left: none;
    border-right: 1px solid #CCC;
    border-top: 1px solid #DDD;
    padding: 2px 3px 3px 4px
}

tbody tr.alternateRow td {
    background: #EEE;
    border-bottom: none;
    border-left: none;
    border-right: 1px solid #CCC;
    border-top: 1px solid #DDD;
    padding: 2px 3px 3px 4px
}
-->
</style>

</head>
<body onload='TableLock("scrollTable", "locked_column", "locked_row", "locked_row_column");'>
<div>
<table border="2" cellpadding="2" cellspacing="0" width="100%" class="scrollTable" id="scrollTable">)";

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
void WriteBlock(TData& AData) {
  for (const std::string& line : AData.RowDetails()) AData.StreamWriter().WriteLine(line);
  AData.StreamWriter().WriteLine({});
  AData.FInsideBlock = false;
}

void StartBlock(TData& AData) {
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
  static const std::vector<std::string_view> lines = SplitLines(kHead);
  return lines;
}

bool THtmlShortcutExport::InitialiseExport(const std::string& AFileName, TExportDataPtr& AExportData) {
  AExportData.reset();
  try {
    auto file = TExportFile::Create(AFileName);
    if (!file) return false;
    auto data = std::make_unique<TData>(std::move(file));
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
  TData& data = DataOf<TData>(*AExportData);
  // A run that ended inside a block was interrupted: its file is dropped (with the data) rather than
  // put in place half written.
  if (data.FInsideBlock || data.StreamWriter().Failed()) return;
  StartBlock(data);
  for (const char* line : {"</tbody>", "</table>", "</div>", "</body>", "</html>"}) data.RowDetails().emplace_back(line);
  WriteBlock(data);
  data.StreamWriter().Commit();
}

void THtmlShortcutExport::StartHeader(TExportData& AExportData) {
  TData& data = DataOf<TData>(AExportData);
  StartBlock(data);
  data.RowDetails().emplace_back("<thead>");
  data.RowDetails().emplace_back("<tr>");
}

void THtmlShortcutExport::AddHeader(TExportData& AExportData, const std::string& AHeader) {
  TData& data = DataOf<TData>(AExportData);
  // Only the corner cell, the first after "<thead>" and "<tr>", follows both scroll directions.
  const char* cls = data.RowDetails().size() == 2 ? "locked_row_column" : "locked_row";
  data.RowDetails().push_back(std::string(R"(<th style="background: #C96;" class=")") + cls + R"(" id=")" + cls +
                              R"(">)" + StrHtmlEncode(AHeader) + "</th>");
}

void THtmlShortcutExport::EndHeader(TExportData& AExportData) {
  TData& data = DataOf<TData>(AExportData);
  for (const char* line : {"</tr>", "</thead>", "<tbody>"}) data.RowDetails().emplace_back(line);
  WriteBlock(data);
}

void THtmlShortcutExport::StartKey(TExportData& AExportData, const platform::keys::TVirtualKeyDetail& AVirtualKeyDetail) {
  TData& data = DataOf<TData>(AExportData);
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
  TData& data = DataOf<TData>(AExportData);
  data.RowDetails().emplace_back("</tr>");
  WriteBlock(data);
}

void THtmlShortcutExport::StartKeyWithModifier(TExportData& AExportData) {
  DataOf<TData>(AExportData).CellDetails().clear();
}

void THtmlShortcutExport::AddKeyWithModifierDetails(TExportData& AExportData, const std::string& ADetails,
                                                    TDetailsType ADetailsType) {
  TData& data = DataOf<TData>(AExportData);
  if (ADetailsType == TDetailsType::OperatingSystem)
    data.CellDetails().push_back(R"(<font color="FF0000">)" + StrHtmlEncode(ADetails) + "</font>");
  else
    data.CellDetails().push_back(StrHtmlEncode(ADetails));
}

void THtmlShortcutExport::EndKeyWithModifier(TExportData& AExportData) {
  TData& data = DataOf<TData>(AExportData);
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
