#pragma once
// The Known Shortcuts view: every shortcut the usable elements report, grouped by element, narrowed by key,
// by text and to conflicting entries, with the selected entry's longer text in a details pane whose web
// addresses open with the desktop's opener.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeView>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/ShortCutRepository.h"
#include "frame/Base.h"
#include "frame/HotKeyEdit.h"
#include "frame/KnownShortcutsItemModel.h"
#include "view/ClashAnalysis.h"
#include "view/KnownShortcutsModel.h"

namespace quarn::shortcut::frame {

class TfrmKnownShortcuts final : public TBaseFrame {
  Q_OBJECT

public:
  TfrmKnownShortcuts(QWidget* AOwner, factory::IRepositoryFactoryPtr ARepositoryFactory,
                     core::IShortCutRepositoryPtr AShortCutRepository);
  ~TfrmKnownShortcuts() override;

  std::string ClassName() const override { return "TfrmKnownShortcuts"; }

  // Rebuilds the tree from a fresh collection of elements; the filters apply to the new items at once.
  void RescanShortCutKeys();
  // Recomputes the visibility of every item from the filter controls.
  void FilterShortCuts();

  // The filter the controls hold now.
  view::KnownShortcutsFilter CurrentFilter() const;
  const view::KnownShortcutsModel& Model() const { return FModel; }
  TKnownShortcutsItemModel& ItemModel() { return *FItemModel; }
  // The clashes of the items of the last scan; none before the first.
  const view::ClashAnalysis* Clashes() const { return FClashes ? &*FClashes : nullptr; }
  // Whether the description text failed to compile as a regular expression at the last filter pass.
  bool DescriptionInvalid() const { return FDescriptionInvalid; }
  // The web addresses the details pane shows as links, in text order.
  const std::vector<std::string>& Links() const { return FLinks; }
  // Opens the details pane's link number AIndex with the desktop's opener; errors are swallowed.
  void OpenLink(int AIndex);

  // The design layout.
  static constexpr std::array<int, view::kColumnCount> kDesignColumnWidths{10, 150, 150, 180};
  static constexpr int kDesignMemoHeight = 83;
  // The rows of the tree a window sized by sizeHint shows.
  static constexpr int kRowsInSight = 15;

  // Room for every caption of the filter group, the element names of the last scan in full, the key columns and
  // kRowsInSight rows of the tree above the details pane.
  QSize sizeHint() const override;

  // The controls, named as the form names them.
  QGroupBox* grpFiltering;
  QLabel* lblPrimary;
  THotKeyEdit* hkPrimary;
  QLabel* lblSecondary;
  THotKeyEdit* hkSecondary;
  QLabel* lbDescription;
  QLineEdit* edtDesc;
  QCheckBox* chkRegExp;
  QCheckBox* chkCaseSensitive;
  QCheckBox* chkConficts;
  QPushButton* btnRescan;
  QPushButton* btnKeyboardMap;  // saves the keyboard map of the last scan as a page and opens it
  QSplitter* splDescription;
  QTreeView* vtAssignments;
  QTextBrowser* mmoExtraInfo;

protected:
  void ReadRegistrySettings(repository::IRegistryRepository& ARegistryRepository) override;
  void WriteRegistrySettings(repository::IRegistryRepository& ARegistryRepository) override;
  void showEvent(QShowEvent* AEvent) override;

private:
  void hkPrimaryChange() { FilterShortCuts(); }
  void hkSecondaryChange() { FilterShortCuts(); }
  void edtDescChange() { FilterShortCuts(); }
  void chkRegExpClick() { FilterShortCuts(); }
  void chkCaseSensitiveClick() { FilterShortCuts(); }
  void chkConfictsClick();
  void btnRescanClick();
  void btnKeyboardMapClick();
  void vtAssignmentsChange(const QModelIndex& ACurrent);
  void ShowDetails(const std::string& AText);
  void SetDescriptionInvalid(bool AInvalid, const QString& AMessage);
  void ApplyLayout();
  void RememberLayout();

  core::IShortCutRepositoryPtr FShortCutRepository;
  view::KnownShortcutsModel FModel;
  TKnownShortcutsItemModel* FItemModel;
  std::array<int, view::kColumnCount> FColumnWidths = kDesignColumnWidths;
  int FMemoHeight = kDesignMemoHeight;
  bool FLayoutApplied = false;
  bool FDescriptionInvalid = false;
  std::vector<std::string> FLinks;
  std::optional<view::ClashAnalysis> FClashes;
};

// The details text as HTML, its web addresses turned into links "#link<n>"; the addresses found are appended
// to ALinks in text order.
QString DetailsHtml(const std::string& AText, std::vector<std::string>& ALinks);

}  // namespace quarn::shortcut::frame
