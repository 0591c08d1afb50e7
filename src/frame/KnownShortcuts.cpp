/*
 * Builds the filter controls, a tree of shortcuts grouped by element and a details pane, and keeps
 * them in step. A rescan refills FModel inside a reset of the item model, derives the clashes and
 * their marks from the new groups and then runs the filter. A change in a filter control leads to
 * FilterShortCuts, which lets FModel decide what is visible before the item model lays out its
 * rows. The current row supplies the details text, whose links are numbered by their place in
 * FLinks. Column widths and pane height pass between the registry, FColumnWidths and FMemoHeight,
 * and the widgets.
 */
#include "frame/KnownShortcuts.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "exports/ExportFile.h"
#include "platform/keys/ShortCutText.h"
#include "platform/regex/Regex.h"
#include "platform/text/Text.h"
#include "view/KeyOwners.h"
#include "view/KeyboardMapPage.h"

namespace quarn::shortcut::frame {

namespace {

// The registry value is named by the column's number, so column 2 is stored as "Column2";
// reordering the columns would attach stored widths to other columns.
std::string ColumnValueName(int AColumn) { return "Column" + std::to_string(AColumn); }

// Decides whether FilterShortCuts opens the groups. A text of blanks counts as no filter, and the
// regular expression and case options do not count by themselves because they only qualify the
// text.
bool FilterActive(const view::KnownShortcutsFilter& AFilter) {
  return AFilter.primary != 0 || AFilter.secondary != 0 || !platform::text::Trim(AFilter.text).empty() ||
         AFilter.conflictsOnly;
}

}  // namespace

// Copies the text piece by piece, escaping what lies between the matches so that markup in a
// description is shown and not interpreted. The href carries the address's index in ALinks instead
// of the address, which the click handler looks up again.
QString DetailsHtml(const std::string& AText, std::vector<std::string>& ALinks) {
  // What a rich edit's automatic link detection finds: scheme links, mail links and bare www. addresses,
  // without the punctuation that ends a sentence.
  static const QRegularExpression kLink(QStringLiteral(R"((?:(?:https?|ftp|file)://|mailto:|www\.)[^\s<>"]+)"),
                                        QRegularExpression::CaseInsensitiveOption);
  // Match positions count the characters of this QString, not the bytes of AText, so every offset
  // below has to be applied to this copy.
  const QString text = QString::fromStdString(AText);
  QString html = QStringLiteral("<div style=\"white-space: pre-wrap;\">");
  qsizetype from = 0;
  for (auto it = kLink.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    QString link = match.captured();
    while (!link.isEmpty() && QStringLiteral(".,;:!?)]}'").contains(link.back())) link.chop(1);
    // A skipped match leaves from where it was, so its characters still come out as plain text
    // with the next piece.
    if (link.isEmpty()) continue;
    html += text.mid(from, match.capturedStart() - from).toHtmlEscaped();
    // The size is read before the push, so the number is the index the address is about to get:
    // the first link in an empty list is "#link0". The link text goes in with the last arg, which
    // keeps a "%2" inside an address from being taken for a placeholder.
    html += QStringLiteral("<a href=\"#link%1\">%2</a>").arg(ALinks.size()).arg(link.toHtmlEscaped());
    ALinks.push_back(link.toStdString());
    // Counted from the shortened link, not from the end of the match: a match of 20 characters at
    // position 4 that ends in a full stop is cut to 19, from becomes 23, and the full stop follows
    // the link as plain text.
    from = match.capturedStart() + link.size();
  }
  html += text.mid(from).toHtmlEscaped();
  html += QStringLiteral("</div>");
  return html;
}

// The repository pointer is copied into FShortCutRepository and then moved into FModel. That works
// because members are initialised in the order the class declares them; with FModel declared
// first, the copy would be taken from a pointer already moved away.
TfrmKnownShortcuts::TfrmKnownShortcuts(QWidget* AOwner, factory::IRepositoryFactoryPtr ARepositoryFactory,
                                       core::IShortCutRepositoryPtr AShortCutRepository)
    : TBaseFrame(AOwner, std::move(ARepositoryFactory)),
      FShortCutRepository(AShortCutRepository),
      FModel(std::move(AShortCutRepository), [](platform::TShortCut s) { return platform::keys::ShortCutToText(s); }) {
  // The filter group.
  grpFiltering = new QGroupBox(QStringLiteral(" Filtering : "), this);
  lblPrimary = new QLabel(QStringLiteral("&Primary :"), grpFiltering);
  hkPrimary = new THotKeyEdit(grpFiltering);
  // The buddy is what makes the mnemonic in the caption work: Alt+P puts the focus into the edit
  // instead of doing nothing.
  lblPrimary->setBuddy(hkPrimary);
  lblSecondary = new QLabel(QStringLiteral("&Secondary :"), grpFiltering);
  hkSecondary = new THotKeyEdit(grpFiltering);
  lblSecondary->setBuddy(hkSecondary);
  lbDescription = new QLabel(QStringLiteral("&Description :"), grpFiltering);
  edtDesc = new QLineEdit(grpFiltering);
  lbDescription->setBuddy(edtDesc);
  chkRegExp = new QCheckBox(QStringLiteral("Regular e&xpression"), grpFiltering);
  chkCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), grpFiltering);
  chkConficts = new QCheckBox(QStringLiteral("&Filter out non-conflicting options"), grpFiltering);
  chkConficts->setLayoutDirection(Qt::RightToLeft);  // the text stands left of the box
  btnRescan = new QPushButton(QStringLiteral("&Rescan"), grpFiltering);
  btnKeyboardMap = new QPushButton(QStringLiteral("&Keyboard map..."), grpFiltering);

  auto* filterLayout = new QGridLayout(grpFiltering);
  filterLayout->addWidget(lblPrimary, 0, 0);
  filterLayout->addWidget(hkPrimary, 0, 1);
  filterLayout->addWidget(lblSecondary, 0, 2);
  filterLayout->addWidget(hkSecondary, 0, 3);
  filterLayout->addWidget(btnRescan, 0, 4, Qt::AlignRight | Qt::AlignTop);
  filterLayout->addWidget(btnKeyboardMap, 0, 5, Qt::AlignRight | Qt::AlignTop);
  filterLayout->addWidget(lbDescription, 1, 0);
  filterLayout->addWidget(edtDesc, 1, 1, 1, 4);
  filterLayout->addWidget(chkRegExp, 2, 1, Qt::AlignLeft);
  filterLayout->addWidget(chkCaseSensitive, 2, 2, 1, 2, Qt::AlignLeft);
  filterLayout->addWidget(chkConficts, 3, 0, 1, 5, Qt::AlignLeft);
  // Columns 1 and 3 hold the two hot-key edits, so these share the spare width equally.
  filterLayout->setColumnStretch(1, 1);
  filterLayout->setColumnStretch(3, 1);

  // The tree and the details pane.
  splDescription = new QSplitter(Qt::Vertical, this);
  vtAssignments = new QTreeView(splDescription);
  // The item model keeps a reference to FModel but is owned as a child of the frame, so it is
  // deleted after FModel is gone; the destructor has to detach the tree for that reason.
  FItemModel = new TKnownShortcutsItemModel(FModel, this);
  vtAssignments->setModel(FItemModel);
  vtAssignments->setUniformRowHeights(true);
  vtAssignments->setSelectionBehavior(QAbstractItemView::SelectRows);
  vtAssignments->setSelectionMode(QAbstractItemView::SingleSelection);
  vtAssignments->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vtAssignments->setAllColumnsShowFocus(true);
  vtAssignments->header()->setStretchLastSection(false);
  vtAssignments->header()->setSectionResizeMode(0, QHeaderView::Stretch);  // the first column takes the rest
  for (int c = 1; c < view::kColumnCount; ++c) {
    vtAssignments->header()->setSectionResizeMode(c, QHeaderView::Interactive);
    vtAssignments->header()->resizeSection(c, kDesignColumnWidths[static_cast<std::size_t>(c)]);
  }
  // The details pane shows the selected item's description.
  vtAssignments->setColumnHidden(static_cast<int>(view::Column::Description), true);
  // A header click sorts; a third click on the same header gives the default order back, which is also the first.
  vtAssignments->header()->setSortIndicatorClearable(true);
  // Has to precede setSortingEnabled, which sorts at once by the current indicator. Section -1
  // reaches the item model's sort as a column out of range and selects the default order.
  vtAssignments->header()->setSortIndicator(-1, Qt::AscendingOrder);
  vtAssignments->setSortingEnabled(true);

  mmoExtraInfo = new QTextBrowser(splDescription);
  mmoExtraInfo->setReadOnly(true);
  // With both kinds of link opening off, a click just emits anchorClicked. Otherwise the browser
  // would try to follow "#link0" itself as a place in its own document.
  mmoExtraInfo->setOpenLinks(false);
  mmoExtraInfo->setOpenExternalLinks(false);
  // A scroll bar that is there from the start keeps the wrapping width the same for short and long
  // texts.
  mmoExtraInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  mmoExtraInfo->setFont(font);
  splDescription->addWidget(vtAssignments);
  splDescription->addWidget(mmoExtraInfo);
  splDescription->setStretchFactor(0, 1);
  splDescription->setStretchFactor(1, 0);
  // Neither part can be dragged shut, so the tree and the pane both stay reachable.
  splDescription->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(grpFiltering);
  layout->addWidget(splDescription, 1);

  // The check boxes report clicked and the hot-key edits report changes by keyboard or button, so
  // values set from code through setChecked or SetHotKey do not run the filter. The description
  // edit reports textChanged, which setText triggers as well.
  connect(hkPrimary, &THotKeyEdit::HotKeyChanged, this, &TfrmKnownShortcuts::hkPrimaryChange);
  connect(hkSecondary, &THotKeyEdit::HotKeyChanged, this, &TfrmKnownShortcuts::hkSecondaryChange);
  connect(edtDesc, &QLineEdit::textChanged, this, &TfrmKnownShortcuts::edtDescChange);
  connect(chkRegExp, &QCheckBox::clicked, this, &TfrmKnownShortcuts::chkRegExpClick);
  connect(chkCaseSensitive, &QCheckBox::clicked, this, &TfrmKnownShortcuts::chkCaseSensitiveClick);
  connect(chkConficts, &QCheckBox::clicked, this, &TfrmKnownShortcuts::chkConfictsClick);
  connect(btnRescan, &QPushButton::clicked, this, &TfrmKnownShortcuts::btnRescanClick);
  connect(btnKeyboardMap, &QPushButton::clicked, this, &TfrmKnownShortcuts::btnKeyboardMapClick);
  // The selection model exists from setModel on and is replaced by another setModel, so this
  // connection must come after that call and would be lost by a later one.
  connect(vtAssignments->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { vtAssignmentsChange(current); });
  connect(mmoExtraInfo, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // A click on "#link12" gives the fragment "link12"; the part after the first four characters
    // is the index passed to OpenLink.
    const QString fragment = url.fragment();
    if (fragment.startsWith(QStringLiteral("link"))) OpenLink(fragment.mid(4).toInt());
  });

  ApplyLayout();
  LoadSettings();
}

// Saving has to come before the model is detached: the column widths are read from the header,
// which has no sections left without a model.
TfrmKnownShortcuts::~TfrmKnownShortcuts() {
  SaveSettings();
  // The widgets outlive this body (QObject deletes them later) but the model they show does not.
  vtAssignments->setModel(nullptr);
}

// The wider of the filter group and the tree sets the width. The height adds up the filter group,
// the tree's header and kRowsInSight rows, the splitter handle and the pane at its remembered
// height: with rows 20 pixels high, the rows alone take 15 * 20 = 300.
QSize TfrmKnownShortcuts::sizeHint() const {
  const QMargins margins = layout()->contentsMargins();
  const QSize filter = grpFiltering->sizeHint();
  QHeaderView* header = vtAssignments->header();
  // The first column as wide as its widest element name (indentation included), the others as they are.
  int columns = header->sectionSizeHint(0);
  QStyleOptionViewItem option;
  option.initFrom(vtAssignments);
  // initFrom sets the palette and the font metrics but not the font of an item option, which the
  // delegate measures the text with.
  option.font = vtAssignments->font();
  for (int g = 0; g < FItemModel->rowCount(); ++g) {
    const QModelIndex group = FItemModel->index(g, 0);
    columns = std::max(columns, vtAssignments->indentation() +
                                    vtAssignments->itemDelegateForIndex(group)->sizeHint(option, group).width());
  }
  for (int c = 1; c < view::kColumnCount; ++c) {
    if (!vtAssignments->isColumnHidden(c)) columns += header->sectionSize(c);
  }
  const int frame = 2 * vtAssignments->frameWidth();
  const int tree =
      frame + columns + vtAssignments->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vtAssignments);
  // Every row as high as the first (the tree's rows are uniform); a tree without rows as high as a line of text.
  const int row = FItemModel->rowCount() > 0 ? vtAssignments->sizeHintForRow(0)
                                             : std::max(vtAssignments->fontMetrics().height(), 16) + 2;
  // The frame is counted here as well, since it takes height from the rows just as it takes width
  // from the columns.
  const int treeHeight = frame + header->sizeHint().height() + kRowsInSight * row;
  return {margins.left() + std::max(filter.width(), tree) + margins.right(),
          margins.top() + filter.height() + layout()->spacing() + treeHeight + splDescription->handleWidth() +
              FMemoHeight + margins.bottom()};
}

// Carries the remembered sizes to the widgets; RememberLayout is the way back. Column 0 is left
// out because its width comes from the stretch. A splitter 500 high with a pane of 83 is divided
// into 417 and 83; the lower bound of 1 covers a splitter that is still smaller than the pane.
void TfrmKnownShortcuts::ApplyLayout() {
  for (int c = 1; c < view::kColumnCount; ++c) {
    if (!vtAssignments->isColumnHidden(c))
      vtAssignments->header()->resizeSection(c, FColumnWidths[static_cast<std::size_t>(c)]);
  }
  // The tree takes what the pane leaves; the stretch factors keep the pane's height when the frame resizes.
  splDescription->setSizes({qMax(1, splDescription->height() - FMemoHeight), FMemoHeight});
}

// Carries the sizes on screen to the fields. Whatever it skips keeps its earlier value, so the
// width of the hidden description column is written back as it was read.
void TfrmKnownShortcuts::RememberLayout() {
  for (int c = 0; c < view::kColumnCount; ++c) {
    // A hidden column and the stretched first column of a frame never laid out have no width of their own.
    if (vtAssignments->isColumnHidden(c)) continue;
    if (c == 0 && !FLayoutApplied) continue;
    FColumnWidths[static_cast<std::size_t>(c)] = vtAssignments->header()->sectionSize(c);
  }
  // Before the first show the splitter's sizes are not ones the user has seen, so the stored pane
  // height stands.
  if (FLayoutApplied && splDescription->sizes().size() == 2) {
    FMemoHeight = splDescription->sizes()[1];
  }
}

// The current widths and height are passed along as fallbacks, so a value not yet stored leaves
// the design size. Reading before the first show is fine, as showEvent applies the fields again.
void TfrmKnownShortcuts::ReadRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {
  TBaseFrame::ReadRegistrySettings(ARegistryRepository);
  for (int c = 0; c < view::kColumnCount; ++c) {
    int& width = FColumnWidths[static_cast<std::size_t>(c)];
    width = ARegistryRepository.ReadInteger(ColumnValueName(c), width);
  }
  FMemoHeight = ARegistryRepository.ReadInteger("MemoHeight", FMemoHeight);
  ApplyLayout();
}

void TfrmKnownShortcuts::WriteRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {
  TBaseFrame::WriteRegistrySettings(ARegistryRepository);
  // Must run before the values are written, because the fields may still hold the sizes from the
  // last read while the user has dragged a column or the splitter since.
  RememberLayout();
  for (int c = 0; c < view::kColumnCount; ++c)
    ARegistryRepository.WriteInteger(ColumnValueName(c), FColumnWidths[static_cast<std::size_t>(c)]);
  ARegistryRepository.WriteInteger("MemoHeight", FMemoHeight);
}

// The first show is the first time the splitter has a real height to divide, so the layout is
// applied here again. Setting FLayoutApplied also lets RememberLayout trust the sizes from now on.
// The scan waits for a show too, and is repeated on a later one as long as the model has no
// groups.
void TfrmKnownShortcuts::showEvent(QShowEvent* AEvent) {
  TBaseFrame::showEvent(AEvent);
  if (!FLayoutApplied) {
    FLayoutApplied = true;
    ApplyLayout();
  }
  if (FModel.GroupCount() == 0) RescanShortCutKeys();
}

view::KnownShortcutsFilter TfrmKnownShortcuts::CurrentFilter() const {
  return {.primary = hkPrimary->HotKey(),
          .secondary = hkSecondary->HotKey(),
          .text = edtDesc->text().toStdString(),
          .regularExpression = chkRegExp->isChecked(),
          .caseSensitive = chkCaseSensitive->isChecked(),
          .conflictsOnly = chkConficts->isChecked()};
}

// The pane is emptied first, since its text and links belong to items about to go. Everything that
// replaces the data runs inside Reload, so the tree asks for no rows while groups, clashes and
// marks do not match each other.
void TfrmKnownShortcuts::RescanShortCutKeys() {
  ShowDetails({});
  try {
    FItemModel->Reload([this] {
      // Clashes and marks refer to groups and items by index, so they go before the groups change.
      // If the scan then throws, no marks from the earlier scan are left on other items.
      FClashes.reset();
      FItemModel->SetClashMarks({});
      FModel.RescanShortCutKeys();
      std::vector<core::IShortCutListPtr> elements;
      for (int g = 0; g < FModel.GroupCount(); ++g) elements.push_back(FModel.Group(g));
      FClashes.emplace(view::ClashSourcesOf(elements));
      // The analysis' sources are the groups in their order, so a group and item index names its owner.
      FItemModel->SetClashMarks(view::ClashMarks(*FClashes));
    });
  } catch (const std::exception& e) {
    // By now Reload has closed its reset, even though the scan threw, so the tree can be painted
    // while the error is shown. The filter is not run.
    ShowError(this, e.what());
    return;
  }
  FilterShortCuts();
}

// FModel judges the items first and the item model reads that result, so the two calls cannot
// change places. A bad expression leaves before ApplyVisibility, which is why the rows stay as
// they are.
void TfrmKnownShortcuts::FilterShortCuts() {
  const view::KnownShortcutsFilter filter = CurrentFilter();
  try {
    FModel.FilterShortCuts(filter);
  } catch (const platform::regex::ERegularExpressionError& e) {
    // The list keeps what it showed; the text says why it does not follow.
    SetDescriptionInvalid(true, QString::fromStdString(e.what()));
    return;
  }
  SetDescriptionInvalid(false, {});
  // An item that loses its row gets an invalid persistent index here, and the current index of the
  // tree becomes invalid with it. The test below depends on that.
  FItemModel->ApplyVisibility();
  // The pane must not describe an item the filter has just hidden.
  if (!vtAssignments->currentIndex().isValid()) ShowDetails({});
  // What a filter leaves should be in sight without opening every group by hand.
  // (Group by group: the tree's expandAll keeps a persistent index for every item, which makes each later
  // pass slow.)
  if (FilterActive(filter)) {
    // Groups are opened but not closed again, so they stay open after the filter is cleared.
    for (int g = 0; g < FItemModel->rowCount(); ++g) {
      const QModelIndex group = FItemModel->index(g, 0);
      if (!vtAssignments->isExpanded(group)) vtAssignments->expand(group);
    }
  }
}

// Returns early when nothing would change, as this runs on each filter pass. While the text is
// invalid the message is compared too, so a different error still replaces the tooltip.
void TfrmKnownShortcuts::SetDescriptionInvalid(bool AInvalid, const QString& AMessage) {
  if (AInvalid == FDescriptionInvalid && (!AInvalid || edtDesc->toolTip() == AMessage)) return;
  FDescriptionInvalid = AInvalid;
  QPalette palette = edtDesc->palette();
  // The normal colour comes from the frame, because the edit's own palette may still hold the red
  // set earlier.
  palette.setColor(QPalette::Text, AInvalid ? QColor(Qt::red) : this->palette().color(QPalette::Text));
  edtDesc->setPalette(palette);
  edtDesc->setToolTip(AMessage);
}

// Conflicts are worked out when the box is first ticked and before filtering, which needs them.
// Clearing the box does not discard them, so ticking it again costs only a filter pass.
void TfrmKnownShortcuts::chkConfictsClick() {
  if (chkConficts->isChecked() && FModel.Conflicts() == nullptr) FModel.PopulateConflicts();
  FilterShortCuts();
}

void TfrmKnownShortcuts::btnRescanClick() {
  // Asked before the rescan, so that the answer tells of the earlier scan whatever the rescan does
  // to the conflicts.
  const bool hadConflicts = FModel.Conflicts() != nullptr;
  RescanShortCutKeys();
  // The conflict filter must judge the items on show, not those of the scan before.
  if (hadConflicts) {
    // The rescan has already filtered once, but without conflicts computed for the new items, so a
    // second pass has to follow.
    FModel.PopulateConflicts();
    FilterShortCuts();
  }
}

// Scans if there are no clashes yet, asks for a file name, and only then builds the map and the
// page. The page is opened after it has been written; a cancelled dialog ends the method without a
// message.
void TfrmKnownShortcuts::btnKeyboardMapClick() {
  if (!FRepositoryFactory) return;
  try {
    if (!FClashes) RescanShortCutKeys();
    // Still empty means that the scan failed, and RescanShortCutKeys has already shown why.
    if (!FClashes) return;
    const auto system = FRepositoryFactory->SystemRepository();
    // effectiveWinId gives the handle of the nearest native parent, whereas winId would turn this
    // frame into a native window.
    const auto handle = static_cast<platform::HWND>(effectiveWinId());
    std::string fileName;
    if (!system->GetSaveFileName(handle, "htm", fileName)) return;
    const view::KeyboardMap map(*FClashes);
    const auto toolsApi = FRepositoryFactory->ToolsApiRepository();
    const std::string page = view::KeyboardMapPage(
        map, view::KeyboardLayout::Ansi, view::KeyboardMapEnvironmentOf(toolsApi.get(), *FClashes, view::TodaysDate()));
    if (!view::WriteKeyboardMapPage(fileName, page)) {
      // The reason is optional: the message reads "map.htm: cannot be created", followed by a
      // colon and the reason if there is one.
      const std::string& reason = exports::TExportFile::LastError();
      ShowError(this, fileName + ": cannot be created" + (reason.empty() ? "" : ": " + reason));
      return;
    }
    system->ShellExecute(handle, "open", fileName, "", "", platform::SW_SHOWNORMAL);
  } catch (const std::exception& e) {
    ShowError(this, e.what());
  }
}

// An invalid index leaves the pane alone; emptying it is up to the rescan and the filter. For a
// group row the item is -1, and just the group's own text is shown.
void TfrmKnownShortcuts::vtAssignmentsChange(const QModelIndex& ACurrent) {
  const TKnownShortcutsItemModel::TNode node = FItemModel->NodeOf(ACurrent);
  if (node.Group < 0) return;
  std::string text = FModel.DetailsText(node.Group, node.Item);
  if (node.Item >= 0 && FClashes) {
    // The owners stand one to a line, set off from the item's text by a blank line; without such a
    // text they start the pane.
    std::string owners;
    for (const std::string& line : view::OtherOwnerLines(*FClashes, {node.Group, node.Item}))
      owners += (owners.empty() ? "" : "\n") + line;
    if (!owners.empty()) text += (text.empty() ? "" : "\n\n") + owners;
  }
  ShowDetails(text);
}

// FLinks has to be empty before DetailsHtml runs, because that function appends to it and numbers
// from its size. Otherwise the links would count on from those of the previous item.
void TfrmKnownShortcuts::ShowDetails(const std::string& AText) {
  FLinks.clear();
  mmoExtraInfo->clear();
  if (!AText.empty()) mmoExtraInfo->setHtml(DetailsHtml(AText, FLinks));
}

void TfrmKnownShortcuts::OpenLink(int AIndex) {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FLinks.size() || !FRepositoryFactory) return;
  try {
    auto system = FRepositoryFactory->SystemRepository();
    if (system) system->ShellExecute(static_cast<platform::HWND>(effectiveWinId()), "open", FLinks[AIndex], "", "", 1);
  } catch (...) {
    // A link that cannot be opened is not worth a message.
  }
}

}  // namespace quarn::shortcut::frame
