// The Search Registered Shortcuts view: the rows of a looked-up combination, the export group, the stored
// column widths and the split of the top panel.
#include <QDir>
#include <QHeaderView>
#include <QTest>

#include "exports/ShortcutExport.h"
#include "frame/FrameFixtures.h"
#include "frame/SaveFileDialog.h"
#include "frame/SearchRegisteredShortcuts.h"

using namespace quarn::test;
using quarn::shortcut::frame::QtFileFilter;
using quarn::shortcut::frame::TfrmSearchRegisteredShortcuts;

namespace {

// Serves version fields from a list held in memory, so a test decides which rows the File
// Information branch gets. The index methods go through at(), so an index outside 0 to GetCount()
// - 1 throws instead of reading past the list.
class FixedVersionInformation : public quarn::shortcut::repository::IFileVersionInformation {
public:
  explicit FixedVersionInformation(std::vector<std::pair<std::string, std::string>> fields)
      : fields_(std::move(fields)) {}
  quarn::platform::tagVS_FIXEDFILEINFO GetFileVersion() override { return {}; }
  std::uint32_t GetCount() override { return static_cast<std::uint32_t>(fields_.size()); }
  std::string GetFieldName(int i) override { return fields_.at(static_cast<std::size_t>(i)).first; }
  std::string GetFieldValue(int i) override { return fields_.at(static_cast<std::size_t>(i)).second; }
  // Turns the enum value into its label through TVersionInformationDetails, so a field is found
  // only when the test spells its name exactly as that table does. The first match wins; an absent
  // field gives an empty string.
  std::string GetFieldString(quarn::shortcut::repository::TVersionInformation which) override {
    for (const auto& [name, value] : fields_)
      if (name == quarn::shortcut::repository::TVersionInformationDetails[static_cast<std::size_t>(which)])
        return value;
    return {};
  }
  bool HasErrored() override { return false; }

private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// Builds one handler record for Ctrl+K. KeyProc.Data, Context and Reserved are the same in each
// record, so the rows of a lookup differ in module, path, code, Next and version information; info
// may be null.
repo::TModuleDetail Binding(std::string module, std::string path, std::uint32_t code, std::int32_t next,
                            quarn::shortcut::repository::IFileVersionInformationPtr info) {
  repo::TModuleDetail detail;
  detail.Module = std::move(module);
  detail.Path = std::move(path);
  detail.FileVersionInformation = std::move(info);
  detail.KeyBindingRec.KeyCode = Ctrl | K;
  detail.KeyBindingRec.KeyProc = {code, 0x00A0B0C0};
  detail.KeyBindingRec.Context = 0;
  detail.KeyBindingRec.Next = next;
  detail.KeyBindingRec.Reserved = 7;
  return detail;
}

// Reads the direct children of parent as "attribute=value" texts, one per row, without going
// deeper. A row with no value ends in "=", as "Advance=" does; a deeper level needs a call with
// its own index.
QStringList Texts(QAbstractItemModel& model, const QModelIndex& parent) {
  QStringList texts;
  for (int r = 0; r < model.rowCount(parent); ++r)
    texts << model.index(r, 0, parent).data().toString() + "=" + model.index(r, 1, parent).data().toString();
  return texts;
}

}  // namespace

// Runs the view against a FakeIde that init() makes afresh before each test function. A test then
// makes the frame, through Open() or itself when it needs a registry, and cleanup() destroys it,
// so no recorded lookup passes to the next test.
class SearchRegisteredShortcutsTest : public QObject {
  Q_OBJECT

  std::shared_ptr<FakeIde> factory;
  std::unique_ptr<TfrmSearchRegisteredShortcuts> frame;

  void Open() {
    frame = std::make_unique<TfrmSearchRegisteredShortcuts>(nullptr, factory);
    frame->show();
  }

private slots:
  // The package registers its formats when it is loaded; these tests load the view alone.
  void initTestCase() {
    quarn::shortcut::exports::RegisterExportFormats(*quarn::shortcut::exports::GetShortcutExportRepository());
  }

  void init() {
    factory = std::make_shared<FakeIde>();
    // Ctrl+K is the one combination with handlers. The texts expected below are built from these
    // two records, and Ctrl+J stays unbound for the tests that need an empty answer.
    factory->toolsApi->bindings[Ctrl | K] = {
        Binding("coreide260.bpl", "C:\\Program Files\\bin\\coreide260.bpl", 0x20401000, -1,
                std::make_shared<FixedVersionInformation>(std::vector<std::pair<std::string, std::string>>{
                    {"File Description", "Core IDE Package"}, {"File Version", "26.0.36039.7899"}})),
        Binding("<ide?>", "<unknown>", 0x00001234, 3, nullptr),
    };
  }
  void cleanup() { frame.reset(); }

  void combinationBoundTwiceShowsTwoRows() {
    Open();
    QTest::keyClick(frame->hkAdvance, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(factory->toolsApi->lookups.back(), TShortCut(Ctrl | K));
    auto& model = frame->ItemModel();
    QCOMPARE(Texts(model, {}), (QStringList{"Core IDE Package=", "<ide?>="}));
    const QModelIndex first = model.index(0, 0);
    QCOMPARE(Texts(model, first), (QStringList{"Module=coreide260.bpl", "Path=C:\\Program Files\\bin\\coreide260.bpl",
                                               "Advance=", "File Information="}));
    // Row 2 is Advance. Next and Reserved are shown as 32-bit hex followed by the signed decimal,
    // so -1 reads $FFFFFFFF (-1).
    QCOMPARE(Texts(model, model.index(2, 0, first)),
             (QStringList{"KeyProc=$20401000 (Code: $20401000, Data: $00A0B0C0)", "Context=$00000000",
                          "Next=$FFFFFFFF (-1)", "Reserved=$00000007 (7)"}));
    QCOMPARE(Texts(model, model.index(3, 0, first)),
             (QStringList{"File Description=Core IDE Package", "File Version=26.0.36039.7899"}));
    // A handler in no loaded module: no version information, so no File Information row.
    const QModelIndex second = model.index(1, 0);
    QCOMPARE(Texts(model, second), (QStringList{"Module=<ide?>", "Path=<unknown>", "Advance="}));
    QCOMPARE(model.index(2, 1, model.index(2, 0, second)).data().toString(), QString("$00000003 (3)"));
    // Walks back up: a row under Advance must name Advance as its parent, and Advance its module
    // row. A tree view relies on parent() undoing index() at each depth.
    QCOMPARE(model.parent(model.index(1, 0, model.index(2, 0, second))), model.index(2, 0, second));
    QCOMPARE(model.parent(model.index(2, 0, second)), second);
  }

  void answerOfEverySourceStandsAboveTheTree() {
    auto registry = std::make_shared<FixedRegistry>();
    // Two elements hold Ctrl+K. The registry gives editor first while the expected label puts
    // Expert first, so the label does not simply follow the registry's order.
    registry->elements = {
        std::make_shared<FixedElement>("editor", "",
                                       std::vector<core::IShortCutItemPtr>{core::NewShortCut("Kill", Ctrl | K, 0, "")}),
        std::make_shared<FixedElement>(
            "Expert", "", std::vector<core::IShortCutItemPtr>{core::NewShortCut("Knit", Ctrl | K, 0, "")})};
    frame = std::make_unique<TfrmSearchRegisteredShortcuts>(nullptr, factory, registry);
    frame->show();
    QVERIFY(frame->lblKeyOwners->isHidden());
    QTest::keyClick(frame->hkAdvance, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(frame->lblKeyOwners->text(),
             QString("Ctrl+K: held by 2 items\n  Ctrl+K  Expert, Knit\n  Ctrl+K  editor, Kill\n"
                     "System-wide hot key: none found\nClash (same) on Ctrl+K:\n  Expert, Knit\n  editor, Kill"));
    QVERIFY(!frame->lblKeyOwners->isHidden());
    QCOMPARE(frame->ItemModel().rowCount(), 2);  // the module tree as before
    // A combination nobody holds still gets an answer, so the label stays and says so; pressing
    // Control alone names no key, and then the label is hidden.
    QTest::keyClick(frame->hkAdvance, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(frame->lblKeyOwners->text(),
             QString("Ctrl+J: no known shortcut holds it\nSystem-wide hot key: none found"));
    QTest::keyClick(frame->hkAdvance, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(frame->lblKeyOwners->isHidden());
    QCOMPARE(registry->collections, 1);  // one scan serves every lookup
  }

  void modifiersAloneEmptyTheTree() {
    Open();
    QTest::keyClick(frame->hkAdvance, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(frame->ItemModel().rowCount(), 2);
    QTest::keyClick(frame->hkAdvance, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(frame->ItemModel().rowCount(), 0);
    QTest::keyClick(frame->hkAdvance, Qt::Key_J, Qt::ControlModifier);  // bound nowhere
    QCOMPARE(frame->ItemModel().rowCount(), 0);
  }

  // The Attribute column fits its labels, however deep they are opened; the Value column takes the rest of the
  // tree's width and follows it.
  void valueColumnTakesTheWidthTheAttributeLabelsLeave() {
    Open();
    frame->resize(500, 300);
    auto* tree = frame->vtShortCutModuleDetails;
    QHeaderView* header = tree->header();
    QTest::keyClick(frame->hkAdvance, Qt::Key_K, Qt::ControlModifier);
    QApplication::processEvents();
    const int closed = header->sectionSize(0);
    tree->expandAll();
    QApplication::processEvents();
    QVERIFY2(CutFirstColumnCells(*tree).isEmpty(), qPrintable(CutFirstColumnCells(*tree).join(" | ")));
    QVERIFY(header->sectionSize(0) > closed);  // "File Description", two levels in
    QCOMPARE(header->sectionSize(0) + header->sectionSize(1), tree->viewport()->width());
    const int attribute = header->sectionSize(0);
    frame->resize(700, 300);
    QApplication::processEvents();
    QCOMPARE(header->sectionSize(0), attribute);
    QCOMPARE(header->sectionSize(0) + header->sectionSize(1), tree->viewport()->width());
  }

  // Qt Test calls this before the test of the same name and runs that test once per row, with
  // init() and cleanup() around each run.
  void leftGroupTakesHalfThePanel_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::newRow("even") << 500 << 250;
    // 501 / 2 is 250 in integer division: the left group does not get the odd pixel.
    QTest::newRow("odd") << 501 << 250;
  }
  void leftGroupTakesHalfThePanel() {
    QFETCH(int, width);
    QFETCH(int, left);
    Open();
    frame->resize(width, 300);
    QApplication::processEvents();
    // The panel must span the whole frame, or the halves in the table would be measured against
    // the wrong width.
    QCOMPARE(frame->pnlTop->width(), width);
    QCOMPARE(frame->grpAdvanceFiltering->width(), left);
    QCOMPARE(frame->grpExport->x(), left);
  }

  // Nothing can be exported until a format is chosen; the next test picks one and sees the action
  // enabled.
  void progressBarHiddenAndExportDisabledAtFirst() {
    Open();
    QVERIFY(frame->pbProgressBar->isHidden());
    QVERIFY(!frame->actExport->isEnabled());
    QVERIFY(!frame->btnExport->isEnabled());
  }

  void exportToAFileThatCannotBeCreatedSaysSo() {
    Open();
    frame->cbbExports->setCurrentIndex(0);
    QVERIFY(frame->actExport->isEnabled());
    // The folder does not exist, so creating the file in it fails.
    factory->system->saveFileName = QDir::tempPath().toStdString() + "/no-such-folder-of-vindra/matrix.csv";
    std::vector<std::string> errors;
    quarn::shortcut::frame::TBaseFrame::SetErrorDisplay(
        [&errors](QWidget*, const std::string& m) { errors.push_back(m); });
    frame->actExport->trigger();
    // Put back before the checks: the handler is static, a failing QCOMPARE returns at once, and a
    // handler left behind would hold a reference to the dead errors vector.
    quarn::shortcut::frame::TBaseFrame::SetErrorDisplay({});
    QCOMPARE(errors.size(), std::size_t{1});
    QVERIFY2(errors[0].find("matrix.csv: cannot be created") != std::string::npos, errors[0].c_str());
    QVERIFY(factory->system->shellCalls.empty());
  }

  // Each "label|pattern" pair becomes one Qt entry, and entries are joined by ";;". The pattern in
  // the label's parentheses gives way to the real one, so "csv files (*.csv)|*.csv*" becomes "csv
  // files (*.csv*)", and "*.*" becomes "*".
  void saveDialogFilterForQt() {
    QCOMPARE(QtFileFilter("csv files (*.csv)|*.csv*|All files (*.*)|*.*"),
             QString("csv files (*.csv*);;All files (*)"));
    QCOMPARE(QtFileFilter("htm files (*.htm)|*.htm*|All files (*.*)|*.*"),
             QString("htm files (*.htm*);;All files (*)"));
  }
};

// Supplies main() with the application object the widgets need. The Q_OBJECT class is declared in
// a .cpp, so its meta-object code has to be included below.
QTEST_MAIN(SearchRegisteredShortcutsTest)
#include "SearchRegisteredShortcutsTest.moc"
