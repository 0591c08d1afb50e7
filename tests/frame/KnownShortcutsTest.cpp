// The Known Shortcuts view driven through its widgets: keys typed into the hot-key edits, text typed into the
// description edit, boxes clicked; the rows the tree then shows, the details pane, the scan on first showing
// and the stored layout.
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QIcon>
#include <QSignalSpy>
#include <QTest>

#include "frame/FrameFixtures.h"
#include "frame/HotKeyEdit.h"
#include "frame/KnownShortcuts.h"

using namespace quarn::test;
using core::NewShortCut;
using quarn::shortcut::frame::TfrmKnownShortcuts;
using quarn::shortcut::frame::THotKeyEdit;

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// The elements are added as editor, Menu, but the tree sorts Menu first, so in the tests group 0
// is Menu and group 1 is editor. Item numbers follow the order given here: IndexOf(0, 2) is Kill
// and IndexOf(1, 1) is Run. A key value is the key code with modifier bits on top, for example
// Ctrl | K is 0x4000 | 0x4B = 0x404B. That Ctrl+K occurs in both elements, which the conflict and
// clash tests rely on.
std::shared_ptr<FixedRegistry> SampleRegistry() {
  auto registry = std::make_shared<FixedRegistry>();
  registry->elements = {
      std::make_shared<FixedElement>(
          "editor", "lower case sorts last",
          std::vector<core::IShortCutItemPtr>{NewShortCut("GoTo line", Ctrl | 0x47, 0, ""),
                                              NewShortCut("Run", F5, 0, "Find it\nFind more"),
                                              NewShortCut("Kill too", Ctrl | K, 0, "")}),
      std::make_shared<FixedElement>(
          "Menu", "see https://example.invalid/menu, or www.example.invalid.",
          std::vector<core::IShortCutItemPtr>{
              NewShortCut("Shift run", Shift | F5, 0, ""), NewShortCut("Ctrl run", Ctrl | F5, 0, ""),
              NewShortCut("Kill", Ctrl | K, 0, "Find at start"), NewShortCut("Two keys", Ctrl | K, Ctrl | J, ""),
              NewShortCut("Everything J", Alt | Ctrl | Shift | J, 0, ""),
              NewShortCut("Secondary only", 0, Shift | J, "")}),
  };
  return registry;
}

// Details of the rows the tree shows, group by group.
QStringList Rows(TfrmKnownShortcuts& frame) {
  QStringList rows;
  // Reads the item model and not the tree, so collapsed groups count too. Element names stand in
  // brackets to tell them from items. An element whose items are all filtered out keeps its line,
  // which is why expected lists may hold a bare "[editor]".
  auto& model = frame.ItemModel();
  for (int g = 0; g < model.rowCount(); ++g) {
    const QModelIndex group = model.index(g, 0);
    rows << "[" + model.data(group).toString() + "]";
    for (int i = 0; i < model.rowCount(group); ++i) rows << model.data(model.index(i, 0, group)).toString();
  }
  return rows;
}

// The hot-key edit's button of that caption (its clear and text-entry buttons), or null.
QAction* ButtonOf(THotKeyEdit& edit, const QString& text) {
  for (QAction* action : edit.actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

void ClickHeader(TfrmKnownShortcuts& frame, int section) {
  // The click goes to the header's viewport, the widget that takes its mouse events. The point is
  // the middle of the section, away from the edges where a press would start resizing the column.
  QHeaderView* header = frame.vtAssignments->header();
  QTest::mouseClick(
      header->viewport(), Qt::LeftButton, {},
      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
}

}  // namespace

// Qt Test calls init and cleanup around each test function, and around each row of a function that
// has a _data partner. So every row starts with a fresh fake IDE, fresh elements and no frame; a
// test prepares the registry or the settings first and then calls Open.
class KnownShortcutsTest : public QObject {
  Q_OBJECT

  std::shared_ptr<FakeIde> factory;
  std::shared_ptr<FixedRegistry> registry;
  std::unique_ptr<TfrmKnownShortcuts> frame;

  // What the first scan or the stored layout should find must be in place before this call. The
  // wait lets the window reach the screen, so that clicks and sizes work on a laid-out frame.
  void Open() {
    frame = std::make_unique<TfrmKnownShortcuts>(nullptr, factory, registry);
    frame->resize(600, 500);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
  }

private slots:
  void init() {
    factory = std::make_shared<FakeIde>();
    registry = SampleRegistry();
  }
  void cleanup() { frame.reset(); }

  // One combination per edit: the last pressed wins; modifiers alone are a value.
  void hotKeyEditTakesOneCombination_data() {
    // The list is flat: each pair is a key and its modifiers, and the pairs are pressed one after
    // the other. The value and the text are those after the last pair.
    QTest::addColumn<QList<int>>("keys");  // key, modifiers, key, modifiers...
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << QList<int>{Qt::Key_A, 0} << 0x41 << "A";
    QTest::newRow("Ctrl+F5") << QList<int>{Qt::Key_F5, int(Qt::ControlModifier)} << int(Ctrl | F5) << "Ctrl+F5";
    // Modifiers without a key make a value of their own, 0x4000 for Ctrl, and the text ends in a
    // plus sign because the key is still open.
    QTest::newRow("Ctrl alone") << QList<int>{Qt::Key_Control, int(Qt::ControlModifier)} << int(Ctrl) << "Ctrl+";
    // Alt and Shift give 0x8000 | 0x2000 = 0xA000. The text puts Shift before Alt although Alt is
    // the key pressed last.
    QTest::newRow("Alt+Shift alone") << QList<int>{Qt::Key_Alt, int(Qt::AltModifier | Qt::ShiftModifier)}
                                     << int(Alt | Shift) << "Shift+Alt+";
    QTest::newRow("second combination replaces the first")
        << QList<int>{Qt::Key_K, int(Qt::ControlModifier), Qt::Key_J, int(Qt::ControlModifier)} << int(Ctrl | J)
        << "Ctrl+J";
    // Qt reports Shift and 1 as the exclamation mark. The edit has to go back to the digit's key
    // code 0x31, giving 0x2031, or a binding on Shift+1 would not be found.
    QTest::newRow("shifted digit is the digit key")
        << QList<int>{Qt::Key_Exclam, int(Qt::ShiftModifier)} << int(Shift | 0x31) << "Shift+1";
    QTest::newRow("punctuation") << QList<int>{Qt::Key_Semicolon, int(Qt::ControlModifier)} << int(Ctrl | 0xBA)
                                 << "Ctrl+;";
    // Qt marks keypad keys with a modifier of its own. Here it selects the code 0x65 instead of
    // the 0x35 of the main row's 5, and it adds no modifier bit to the value.
    QTest::newRow("keypad digit") << QList<int>{Qt::Key_5, int(Qt::KeypadModifier)} << 0x65 << "Num 5";
    // Keys a window or a line edit would take for itself are keys to look up like any other.
    QTest::newRow("Backspace") << QList<int>{Qt::Key_F5, 0, Qt::Key_Backspace, 0} << 0x08 << "BkSp";
    QTest::newRow("Delete") << QList<int>{Qt::Key_Delete, 0} << 0x2E << "Del";
    QTest::newRow("Esc") << QList<int>{Qt::Key_Escape, 0} << 0x1B << "Esc";
    QTest::newRow("Tab") << QList<int>{Qt::Key_Tab, 0} << 0x09 << "Tab";
    // Qt turns Shift+Tab into the key Backtab, which must come out as Tab, 0x09, with Shift:
    // 0x2009.
    QTest::newRow("Shift+Tab") << QList<int>{Qt::Key_Backtab, int(Qt::ShiftModifier)} << int(Shift | 0x09)
                               << "Shift+Tab";
    QTest::newRow("Ctrl+Backspace is a combination")
        << QList<int>{Qt::Key_Backspace, int(Qt::ControlModifier)} << int(Ctrl | 0x08) << "Ctrl+BkSp";
    QTest::newRow("Ctrl+Tab is a combination")
        << QList<int>{Qt::Key_Tab, int(Qt::ControlModifier)} << int(Ctrl | 0x09) << "Ctrl+Tab";
    QTest::newRow("a key without a code changes nothing")
        << QList<int>{Qt::Key_F5, 0, Qt::Key_LaunchMail, 0} << int(F5) << "F5";
  }
  void hotKeyEditTakesOneCombination() {
    QFETCH(QList<int>, keys);
    QFETCH(int, value);
    QFETCH(QString, text);
    THotKeyEdit edit;
    edit.show();
    edit.setFocus();
    for (int k = 0; k + 1 < keys.size(); k += 2)
      QTest::keyClick(&edit, static_cast<Qt::Key>(keys[k]), Qt::KeyboardModifiers(keys[k + 1]));
    QCOMPARE(int(edit.HotKey()), value);
    QCOMPARE(edit.text(), text);
  }

  void hotKeyEditSignalsOnlyChanges() {
    THotKeyEdit edit;
    QSignalSpy changed(&edit, &THotKeyEdit::HotKeyChanged);
    QTest::keyClick(&edit, Qt::Key_F5);
    QTest::keyClick(&edit, Qt::Key_F5);
    QCOMPARE(changed.count(), 1);
    edit.SetHotKey(0);  // a programmatic set is no user change
    QCOMPARE(changed.count(), 1);
  }

  void hotKeyEditClearButtonEmptiesIt() {
    THotKeyEdit edit;
    QSignalSpy changed(&edit, &THotKeyEdit::HotKeyChanged);
    QAction* clear = ButtonOf(edit, "Clear");
    QVERIFY(clear);
    QVERIFY(!clear->isVisible());  // nothing to clear
    QTest::keyClick(&edit, Qt::Key_F5);
    QVERIFY(clear->isVisible());
    clear->trigger();
    QCOMPARE(int(edit.HotKey()), 0);
    QCOMPARE(edit.text(), QString());
    // One signal came from F5 and one from the clear button: clearing by the button counts as a
    // change by the user, unlike SetHotKey(0).
    QCOMPARE(changed.count(), 2);
    QVERIFY(!clear->isVisible());
  }

  // A combination typed as text: what another program takes system-wide never reaches the edit as keys.
  void hotKeyEditTakesACombinationTypedAsText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("end");  // the key that ends the typing
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("combination") << "Ctrl+Alt+Del" << int(Qt::Key_Return) << false << int(Ctrl | Alt | 0x2E)
                                 << "Ctrl+Alt+Del";
    QTest::newRow("any case") << "shift+esc" << int(Qt::Key_Return) << false << int(Shift | 0x1B) << "Shift+Esc";
    QTest::newRow("blanks around the parts")
        << " Ctrl + K " << int(Qt::Key_Return) << false << int(Ctrl | K) << "Ctrl+K";
    QTest::newRow("modifiers alone") << "Ctrl+Shift" << int(Qt::Key_Return) << false << int(Ctrl | Shift)
                                     << "Shift+Ctrl+";
    QTest::newRow("long key names") << "Alt+Escape" << int(Qt::Key_Return) << false << int(Alt | 0x1B) << "Alt+Esc";
    // The key's name itself holds a blank and a plus sign, so splitting the text at each plus
    // would cut the name in two.
    QTest::newRow("a key with a blank in its name")
        << "Ctrl+Num +" << int(Qt::Key_Return) << false << int(Ctrl | 0x6B) << "Ctrl+Num +";
    QTest::newRow("nothing empties") << "" << int(Qt::Key_Return) << false << 0 << "";
    QTest::newRow("no such key: the value from before")
        << "Ctrl+Nope" << int(Qt::Key_Return) << true << int(F5) << "F5";
    // Ctrl+K had already become the value while it was typed. Esc brings back the F5 from before,
    // where Return or a change of focus would keep Ctrl+K.
    QTest::newRow("Esc cancels") << "Ctrl+K" << int(Qt::Key_Escape) << false << int(F5) << "F5";
    QTest::newRow("leaving ends it") << "Ctrl+K" << int(Qt::Key_Tab) << false << int(Ctrl | K) << "Ctrl+K";
  }
  void hotKeyEditTakesACombinationTypedAsText() {
    QFETCH(QString, typed);
    QFETCH(int, end);
    QFETCH(bool, invalid);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QWidget window;
    auto* edit = new THotKeyEdit(&window);
    new QLineEdit(&window);  // where Tab goes
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F5);
    QSignalSpy changed(edit, &THotKeyEdit::HotKeyChanged);
    QAction* asText = ButtonOf(*edit, "Type as text");
    QVERIFY(asText);
    asText->trigger();
    QCOMPARE(edit->selectedText(), QString("F5"));  // typing replaces it
    // Backspace deletes the selected F5. Typed characters would replace it anyway, but the row
    // that types nothing needs the field emptied here.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    // Checked before the ending key, since the red mark belongs to the typing; further down it has
    // to be gone in every row.
    QCOMPARE(edit->palette().color(QPalette::Text) == QColor(Qt::red), invalid);
    QTest::keyClick(edit, static_cast<Qt::Key>(end));
    QCOMPARE(int(edit->HotKey()), value);
    QCOMPARE(edit->text(), shown);
    QVERIFY(!changed.isEmpty());  // the value followed the typing
    QVERIFY(edit->palette().color(QPalette::Text) != QColor(Qt::red));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier);  // keys are recorded again
    QCOMPARE(int(edit->HotKey()), int(Ctrl | J));
  }

  // Esc, Tab, Backspace and Delete find their items, and Esc in the edit leaves the window open.
  // On a page as narrow as an Options page, neither edit is squeezed below a long combination's text.
  void hotKeyEditsKeepRoomForALongCombinationOnANarrowPage() {
    Open();
    frame->resize(420, 500);
    // The new size reaches the edits when the layout runs, so their widths are read after the
    // events are processed. The measure is a text with all three modifiers in the edit's own font.
    QApplication::processEvents();
    const int text = frame->hkSecondary->fontMetrics().horizontalAdvance(QStringLiteral("Shift+Ctrl+Alt+PgDn"));
    QVERIFY2(frame->hkPrimary->width() > text, qPrintable(QString::number(frame->hkPrimary->width())));
    QVERIFY2(frame->hkSecondary->width() > text, qPrintable(QString::number(frame->hkSecondary->width())));
  }

  void keysAWindowTakesFindTheirItems() {
    registry->elements = {std::make_shared<FixedElement>(
        "Keys", "",
        std::vector<core::IShortCutItemPtr>{NewShortCut("Pick up", 0x1B, 0, ""), NewShortCut("Indent", 0x09, 0, ""),
                                            NewShortCut("Unindent", Shift | 0x09, 0, ""),
                                            NewShortCut("Back", 0x08, 0, ""), NewShortCut("Erase", 0x2E, 0, ""),
                                            NewShortCut("Run", F5, 0, "")})};
    // A dialog by itself closes on Esc and moves the focus on Tab and Backtab. The edit has to
    // take these keys first, so the visibility check after each key shows that Esc did not get
    // through to the dialog.
    QDialog dialog;
    auto* view = new TfrmKnownShortcuts(&dialog, factory, registry);
    dialog.resize(600, 500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<std::pair<std::pair<Qt::Key, Qt::KeyboardModifiers>, QString>> cases{
        {{Qt::Key_Escape, {}}, "Pick up"},
        {{Qt::Key_Backtab, Qt::ShiftModifier}, "Unindent"},
        {{Qt::Key_Backspace, {}}, "Back"},
        {{Qt::Key_Delete, {}}, "Erase"}};
    for (const auto& [key, item] : cases) {
      QTest::keyClick(view->hkPrimary, key.first, key.second);
      QCOMPARE(Rows(*view), (QStringList{"[Keys]", item}));
      QVERIFY(dialog.isVisible());
    }
    QTest::keyClick(view->hkPrimary, Qt::Key_Tab);  // a key alone: with any modifiers
    // Tab alone, 0x09, also finds Shift+Tab, 0x2009, while Shift+Tab above found just the item
    // with exactly these modifiers.
    QCOMPARE(Rows(*view), (QStringList{"[Keys]", "Indent", "Unindent"}));
  }

  void scansOnFirstShowingOnly() {
    frame = std::make_unique<TfrmKnownShortcuts>(nullptr, factory, registry);
    QCOMPARE(registry->collections, 0);
    QCOMPARE(frame->ItemModel().rowCount(), 0);
    frame->show();
    QCOMPARE(registry->collections, 1);
    frame->hide();
    frame->show();
    QCOMPARE(registry->collections, 1);
    // Upper case sorts before lower case.
    QCOMPARE(Rows(*frame).first(), QString("[Menu]"));
    QCOMPARE(frame->ItemModel().data(frame->ItemModel().index(1, 0)).toString(), QString("editor"));
  }

  void scanThatFoundNothingIsRepeatedAtNextShowing() {
    auto saved = registry->elements;
    registry->elements.clear();
    Open();
    QCOMPARE(registry->collections, 1);
    registry->elements = saved;
    // An empty result does not count as a scan done, so hiding and showing collects once more and
    // finds the two elements put back in the meantime.
    frame->hide();
    frame->show();
    QCOMPARE(registry->collections, 2);
    QCOMPARE(frame->ItemModel().rowCount(), 2);
  }

  void rescanButtonCollectsAgainAndKeepsTheFilter() {
    Open();
    QTest::keyClicks(frame->edtDesc, "run");
    QCOMPARE(Rows(*frame), (QStringList{"[Menu]", "Shift run", "Ctrl run", "[editor]", "Run"}));
    registry->elements.erase(registry->elements.begin());  // "editor" went away
    QTest::mouseClick(frame->btnRescan, Qt::LeftButton);
    QCOMPARE(registry->collections, 2);
    // Nothing is typed again: the new list is filtered by the text still in the edit. The
    // bracketed editor line is gone too, because its element no longer exists; filtering alone
    // would have left it as an empty group.
    QCOMPARE(Rows(*frame), (QStringList{"[Menu]", "Shift run", "Ctrl run"}));
  }

  // Each row gives the input of all filters and the lines expected from Rows. A key filter has
  // three forms: modifiers alone match by containing, a key alone matches with any modifiers, and
  // a key with modifiers matches exactly. Filters combine, so an item has to pass each one that is
  // set.
  void filters_data() {
    QTest::addColumn<QList<int>>("primaryKeys");  // key, modifiers pairs typed into Primary
    QTest::addColumn<QList<int>>("secondaryKeys");  // the same for Secondary
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regExp");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("rows");
    const QList<int> none;
    QTest::newRow("no filter") << none << none << "" << false << false
                               << QStringList{"[Menu]",    "Shift run",    "Ctrl run",       "Kill",
                                              "Two keys",  "Everything J", "Secondary only", "[editor]",
                                              "GoTo line", "Run",          "Kill too"};
    // Everything J passes because its 0xE04A contains 0x4000, whatever other modifiers it has.
    // Shift run lacks the bit, and Secondary only has no primary key at all.
    QTest::newRow("Ctrl alone: every primary holding Ctrl")
        << QList<int>{Qt::Key_Control, int(Qt::ControlModifier)} << none << "" << false << false
        << QStringList{"[Menu]", "Ctrl run", "Kill", "Two keys", "Everything J", "[editor]", "GoTo line", "Kill too"};
    // The items found hold 0x2074, 0x4074 and 0x74; the modifier bits are left out of the
    // comparison.
    QTest::newRow("F5 alone: with any modifiers") << QList<int>{Qt::Key_F5, 0} << none << "" << false << false
                                                  << QStringList{"[Menu]", "Shift run", "Ctrl run", "[editor]", "Run"};
    QTest::newRow("Ctrl+F5: exactly") << QList<int>{Qt::Key_F5, int(Qt::ControlModifier)} << none << "" << false
                                      << false << QStringList{"[Menu]", "Ctrl run", "[editor]"};
    QTest::newRow("secondary Ctrl+J: exactly") << none << QList<int>{Qt::Key_J, int(Qt::ControlModifier)} << "" << false
                                               << false << QStringList{"[Menu]", "Two keys", "[editor]"};
    QTest::newRow("secondary Shift alone") << none << QList<int>{Qt::Key_Shift, int(Qt::ShiftModifier)} << "" << false
                                           << false << QStringList{"[Menu]", "Secondary only", "[editor]"};
    // Kill and Kill too pass the primary filter with Ctrl+K but have no secondary key, so just Two
    // keys passes both.
    QTest::newRow("both edits") << QList<int>{Qt::Key_K, int(Qt::ControlModifier)}
                                << QList<int>{Qt::Key_J, int(Qt::ControlModifier)} << "" << false << false
                                << QStringList{"[Menu]", "Two keys", "[editor]"};
    QTest::newRow("blanks only apply no text filter")
        << none << none << "   " << false << false
        << QStringList{"[Menu]",         "Shift run", "Ctrl run",  "Kill", "Two keys", "Everything J",
                       "Secondary only", "[editor]",  "GoTo line", "Run",  "Kill too"};
    QTest::newRow("goto without case") << none << none << "goto" << false << false
                                       << QStringList{"[Menu]", "[editor]", "GoTo line"};
    QTest::newRow("goto with case") << none << none << "goto" << false << true << QStringList{"[Menu]", "[editor]"};
    QTest::newRow("text in the description")
        << none << none << "at start" << false << false << QStringList{"[Menu]", "Kill", "[editor]"};
    // The caret has to match in the description, since neither item's name starts with Find: Kill
    // has "Find at start", and Run has "Find it" as its first line.
    QTest::newRow("regular expression at line starts")
        << none << none << "^Find" << true << false << QStringList{"[Menu]", "Kill", "[editor]", "Run"};
    QTest::newRow("regular expression with case")
        << none << none << "^find" << true << true << QStringList{"[Menu]", "[editor]"};
    // Ctrl+K by itself leaves Kill, Two keys and Kill too; the text then takes out the first two.
    QTest::newRow("key and text together") << QList<int>{Qt::Key_K, int(Qt::ControlModifier)} << none << "too" << false
                                           << false << QStringList{"[Menu]", "[editor]", "Kill too"};
  }
  void filters() {
    QFETCH(QList<int>, primaryKeys);
    QFETCH(QList<int>, secondaryKeys);
    QFETCH(QString, text);
    QFETCH(bool, regExp);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, rows);
    Open();
    if (regExp) QTest::mouseClick(frame->chkRegExp, Qt::LeftButton);
    if (caseSensitive) QTest::mouseClick(frame->chkCaseSensitive, Qt::LeftButton);
    for (int k = 0; k + 1 < primaryKeys.size(); k += 2)
      QTest::keyClick(frame->hkPrimary, static_cast<Qt::Key>(primaryKeys[k]),
                      Qt::KeyboardModifiers(primaryKeys[k + 1]));
    for (int k = 0; k + 1 < secondaryKeys.size(); k += 2)
      QTest::keyClick(frame->hkSecondary, static_cast<Qt::Key>(secondaryKeys[k]),
                      Qt::KeyboardModifiers(secondaryKeys[k + 1]));
    QTest::keyClicks(frame->edtDesc, text);
    QCOMPARE(Rows(*frame), rows);
  }

  void conflictFilterShowsEqualPairsAcrossElements() {
    Open();
    // Conflicts() is null as long as the box is off and set once it is ticked. The filter compares
    // the whole pair of primary and secondary key.
    QVERIFY(frame->Model().Conflicts() == nullptr);
    QTest::mouseClick(frame->chkConficts, Qt::LeftButton);
    QVERIFY(frame->Model().Conflicts() != nullptr);
    // Ctrl+K alone twice (two elements); Ctrl+K with Ctrl+J once: not a conflict.
    QCOMPARE(Rows(*frame), (QStringList{"[Menu]", "Kill", "[editor]", "Kill too"}));
    QTest::mouseClick(frame->chkConficts, Qt::LeftButton);
    QCOMPARE(Rows(*frame).size(), 11);
  }

  void invalidRegularExpressionKeepsTheRowsAndMarksTheText() {
    Open();
    QTest::mouseClick(frame->chkRegExp, Qt::LeftButton);
    QTest::keyClicks(frame->edtDesc, "Kill");
    const QStringList before = Rows(*frame);
    QCOMPARE(before, (QStringList{"[Menu]", "Kill", "[editor]", "Kill too"}));
    // The text is now "Kill(", with a group left open. Such a pattern cannot filter anything, so
    // the rows of the last valid one stay, and the tooltip is filled.
    QTest::keyClicks(frame->edtDesc, "(");
    QVERIFY(frame->DescriptionInvalid());
    QCOMPARE(frame->edtDesc->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(!frame->edtDesc->toolTip().isEmpty());
    QCOMPARE(Rows(*frame), before);
    QTest::keyClick(frame->edtDesc, Qt::Key_Backspace);
    QVERIFY(!frame->DescriptionInvalid());
    QVERIFY(frame->edtDesc->palette().color(QPalette::Text) != QColor(Qt::red));
  }

  // A pattern that reaches its match limit on an item is an error shown as such, never a list without it.
  void regularExpressionAtItsMatchLimitMarksTheText() {
    // Forty letters without # or % make the pattern below fail only after trying the ways to split
    // them into words, 2^39 for the whole run, since \w+ sits inside a repeated group. The match
    // limit ends the attempt long before that.
    registry->elements.push_back(std::make_shared<FixedElement>(
        "long", "", std::vector<core::IShortCutItemPtr>{NewShortCut(std::string(40, 'a'), F5, 0, "")}));
    Open();
    QTest::mouseClick(frame->chkRegExp, Qt::LeftButton);
    const QStringList before = Rows(*frame);
    // The pattern is set in one go. Typed key by key, its beginnings would be applied as patterns
    // of their own and could change the rows that are compared with the earlier ones.
    frame->edtDesc->setText("(?:\\w+\\s?)+[#%]");
    QVERIFY(frame->DescriptionInvalid());
    QCOMPARE(frame->edtDesc->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(frame->edtDesc->toolTip().contains("match limit"));
    QCOMPARE(Rows(*frame), before);
    frame->edtDesc->setText("a+");
    QVERIFY(!frame->DescriptionInvalid());
  }

  void selectedItemStaysSelectedThroughAFilterPass() {
    Open();
    auto& model = frame->ItemModel();
    const QModelIndex kill = model.IndexOf(0, 2);  // "Kill" in Menu
    frame->vtAssignments->setCurrentIndex(kill);
    QTest::keyClicks(frame->edtDesc, "Kil");
    // NodeOf gives the place in the scanned elements, which the filter does not change, while
    // row() is the place among the rows shown. Kill is item 2 throughout and moves from row 2 to
    // row 0 as the two items before it are hidden.
    const auto node = model.NodeOf(frame->vtAssignments->currentIndex());
    QCOMPARE(node.Group, 0);
    QCOMPARE(node.Item, 2);
    QCOMPARE(frame->vtAssignments->currentIndex().row(), 0);
  }

  void detailsPaneFollowsTheFilterHidingTheSelectedItem() {
    Open();
    auto& model = frame->ItemModel();
    frame->vtAssignments->setCurrentIndex(model.IndexOf(1, 1));  // "Run"
    QCOMPARE(frame->mmoExtraInfo->toPlainText(), QString("Find it\nFind more"));
    QTest::keyClicks(frame->edtDesc, "Kil");
    QCOMPARE(frame->mmoExtraInfo->toPlainText(), QString());
    frame->vtAssignments->setCurrentIndex(model.IndexOf(0, 2));  // "Kill" stays in sight, and so does its text
    QTest::keyClicks(frame->edtDesc, "l");
    QCOMPARE(frame->mmoExtraInfo->toPlainText(), QString("Find at start\n\nAlso bound by: editor, Kill too (same)"));
  }

  // A header click sorts by that column, a second reverses, a third gives the elements by name and the items
  // in their element's order back. Keys sort by key, then by modifiers; items without one come last.
  void headerClicksSort_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("rows");
    const QStringList original{"[Menu]",         "Shift run", "Ctrl run",  "Kill", "Two keys", "Everything J",
                               "Secondary only", "[editor]",  "GoTo line", "Run",  "Kill too"};
    QTest::newRow("none") << QList<int>{} << original;
    // The key code decides first, J 0x4A, K 0x4B, F5 0x74, and the modifiers after it, so Shift
    // run with 0x2000 comes before Ctrl run with 0x4000. Kill and Two keys share Ctrl+K and keep
    // their order. The groups stay where they are.
    QTest::newRow("Primary") << QList<int>{1}
                             << QStringList{"[Menu]",   "Everything J",   "Kill",     "Two keys",  "Shift run",
                                            "Ctrl run", "Secondary only", "[editor]", "GoTo line", "Kill too",
                                            "Run"};
    // Reversing is not a mirror image: Kill still precedes Two keys, as equal keys keep the order
    // of the element, and Secondary only stays last because it has no primary key.
    QTest::newRow("Primary, reversed") << QList<int>{1, 1}
                                       << QStringList{"[Menu]",   "Ctrl run",     "Shift run",      "Kill",
                                                      "Two keys", "Everything J", "Secondary only", "[editor]",
                                                      "Run",      "Kill too",     "GoTo line"};
    QTest::newRow("Primary, third click") << QList<int>{1, 1, 1} << original;
    QTest::newRow("Secondary") << QList<int>{2}
                               << QStringList{"[Menu]",  "Secondary only", "Two keys", "Shift run", "Ctrl run",
                                              "Kill",    "Everything J",   "[editor]", "GoTo line", "Run",
                                              "Kill too"};
    // This column sorts the groups as well, and without case, so editor comes before Menu, unlike
    // in the unsorted list, where upper case goes first.
    QTest::newRow("Details: elements and items by name, without case")
        << QList<int>{0}
        << QStringList{"[editor]",     "GoTo line", "Kill too",       "Run",       "[Menu]",  "Ctrl run",
                       "Everything J", "Kill",      "Secondary only", "Shift run", "Two keys"};
    QTest::newRow("Details, reversed") << QList<int>{0, 0}
                                       << QStringList{"[Menu]", "Two keys",     "Shift run", "Secondary only",
                                                      "Kill",   "Everything J", "Ctrl run",  "[editor]",
                                                      "Run",    "Kill too",     "GoTo line"};
    // The reversal does not carry over to the next column: the result is the same as after a
    // single click on Primary.
    QTest::newRow("another column starts ascending")
        << QList<int>{0, 0, 1}
        << QStringList{"[Menu]",         "Everything J", "Kill",      "Two keys", "Shift run", "Ctrl run",
                       "Secondary only", "[editor]",     "GoTo line", "Kill too", "Run"};
  }
  void headerClicksSort() {
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, rows);
    Open();
    for (int section : clicks) ClickHeader(*frame, section);
    QCOMPARE(Rows(*frame), rows);
  }

  void sortingKeepsTheSelectionAndTheFilterKeepsTheSort() {
    Open();
    auto& model = frame->ItemModel();
    frame->vtAssignments->setCurrentIndex(model.IndexOf(0, 4));  // "Everything J"
    ClickHeader(*frame, 0);
    ClickHeader(*frame, 0);
    // Everything J is item 4 of Menu in the scan and, sorted by name in reverse, also row 4: Two
    // keys, Shift run, Secondary only and Kill come before it. A single click would have put it at
    // row 1, so the row does confirm the second click.
    const auto node = model.NodeOf(frame->vtAssignments->currentIndex());
    QCOMPARE(node.Group, 0);
    QCOMPARE(node.Item, 4);
    QCOMPARE(frame->vtAssignments->currentIndex().row(), 4);
    QTest::keyClicks(frame->edtDesc, "k");
    QCOMPARE(Rows(*frame), (QStringList{"[Menu]", "Two keys", "Kill", "[editor]", "Kill too"}));
    frame->edtDesc->clear();
    QCOMPARE(Rows(*frame).mid(0, 3), (QStringList{"[Menu]", "Two keys", "Shift run"}));
  }

  void detailsPaneAndLinks() {
    Open();
    auto& model = frame->ItemModel();
    frame->vtAssignments->setCurrentIndex(model.IndexOf(0, 0));  // no description: its details show
    QCOMPARE(frame->mmoExtraInfo->toPlainText(), QString("Shift run"));
    frame->vtAssignments->setCurrentIndex(model.IndexOf(1, 1));  // the description, lines kept
    QCOMPARE(frame->mmoExtraInfo->toPlainText(), QString("Find it\nFind more"));
    frame->vtAssignments->setCurrentIndex(model.IndexOf(0, -1));  // a group: its element's description
    QCOMPARE(frame->mmoExtraInfo->toPlainText(), QString("see https://example.invalid/menu, or www.example.invalid."));
    // The comma and the full stop after the addresses belong to the sentence and are left out of
    // the links.
    QCOMPARE(frame->Links(), (std::vector<std::string>{"https://example.invalid/menu", "www.example.invalid"}));
    QVERIFY(frame->mmoExtraInfo->toHtml().contains("href=\"#link1\""));
    // The anchors carry an index into Links() rather than the address, so #link1 stands for
    // Links()[1]. The signal is emitted directly, which spares the test finding the spot to click.
    emit frame->mmoExtraInfo->anchorClicked(QUrl("#link1"));
    QCOMPARE(factory->system->shellCalls.size(), std::size_t{1});
    const ShellCall& call = factory->system->shellCalls[0];
    QCOMPARE(call.operation, std::string("open"));
    QCOMPARE(call.file, std::string("www.example.invalid"));
    QCOMPARE(call.parameters, std::string());
    QCOMPARE(call.show, 1);
    // An opener that fails is not worth a message.
    factory->system->shellResult = [](const ShellCall&) -> quarn::platform::NativeUInt {
      throw std::runtime_error("no opener");
    };
    frame->OpenLink(0);
  }

  // "Kill too" (editor, Ctrl+K) is held by the menu's "Kill" too, and its one key swallows the first stroke of the
  // menu's "Two keys" (Ctrl+K, Ctrl+J); the menu's own "Kill" against its own "Two keys" is no clash.
  void selectingAnItemWithAClashShowsItsOtherOwners() {
    Open();
    auto& model = frame->ItemModel();
    const QModelIndex killToo = model.IndexOf(1, 2);
    frame->vtAssignments->expandAll();
    frame->vtAssignments->setCurrentIndex(killToo);
    // Two kinds of clash appear: same, where another element binds the identical keys, and prefix,
    // where a one-key binding equals the first stroke of a two-key one. Each line names the other
    // element and its item.
    QCOMPARE(frame->mmoExtraInfo->toPlainText(),
             QString("Kill too\n\nAlso bound by: Menu, Two keys (prefix)\nAlso bound by: Menu, Kill (same)"));
    frame->vtAssignments->setCurrentIndex(model.IndexOf(0, 2));
    QCOMPARE(frame->mmoExtraInfo->toPlainText(), QString("Find at start\n\nAlso bound by: editor, Kill too (same)"));

    // The mark beside the key, on exactly the items in a clash; the others get an empty one as wide, so that the
    // keys stand in one column.
    const auto icon = [&](int group, int item) {
      return model.data(model.IndexOf(group, item, 1), Qt::DecorationRole).value<QIcon>();
    };
    const qint64 clashKey = icon(1, 2).cacheKey();
    const auto marked = [&](int group, int item) {
      return model.data(model.IndexOf(group, item, 1), Qt::AccessibleDescriptionRole).isValid();
    };
    // Three items in a clash and two outside it. Icon and mark have to agree both ways: an item
    // with the clash icon but no accessible description fails as much as the reverse.
    for (const auto& [group, item] : {std::pair{1, 2}, {0, 2}, {0, 3}, {1, 0}, {0, 0}}) {
      QVERIFY(!icon(group, item).isNull());
      QCOMPARE(icon(group, item).cacheKey() == clashKey, marked(group, item));
    }
    QVERIFY(icon(0, 0).cacheKey() != clashKey);
    QVERIFY(!model.data(model.IndexOf(0, -1, 1), Qt::DecorationRole).isValid());  // a group row has none
    QVERIFY(marked(1, 2));
    QVERIFY(marked(0, 2));
    QVERIFY(marked(0, 3));
    QVERIFY(!marked(1, 0));
    QVERIFY(!marked(0, 0));
    QVERIFY(!model.data(model.IndexOf(1, 2, 0), Qt::DecorationRole).isValid());  // only in the key's column

    frame->vtAssignments->setCurrentIndex(killToo);
    // Lets the selection be painted before the view is grabbed. The picture is not compared with
    // anything; the test requires only that it can be saved.
    QApplication::processEvents();
    const QString artifacts = QStringLiteral(VINDRA_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    QVERIFY(frame->grab().save(artifacts + "/known-shortcuts-clash.png"));
  }

  void htmlOfTheDetailsIsEscaped() {
    std::vector<std::string> links;
    // The ampersand and the angle brackets are escaped in the page, but the link comes back as
    // written, with a bare ampersand in it. It ends before the opening bracket of the final 2, so
    // b keeps no value.
    const QString html = quarn::shortcut::frame::DetailsHtml("<b>bold</b> & http://x.invalid/?a=1&b=<2>", links);
    QVERIFY(html.contains("&lt;b&gt;bold&lt;/b&gt; &amp; "));
    QCOMPARE(links, std::vector<std::string>{"http://x.invalid/?a=1&b="});
  }

  void tooltipOfTheDescriptionColumn() {
    Open();
    auto& model = frame->ItemModel();
    QCOMPARE(model.data(model.IndexOf(1, 1, 3), Qt::ToolTipRole).toString(), QString("Find it\nFind more"));
    QVERIFY(!model.data(model.IndexOf(1, 1, 0), Qt::ToolTipRole).isValid());
    QVERIFY(frame->vtAssignments->isColumnHidden(3));
  }

  void layoutWithoutStoredSettingsIsTheDesignAndIsWrittenAtDestruction() {
    Open();
    QCOMPARE(frame->vtAssignments->header()->sectionSize(1), 150);
    QCOMPARE(frame->vtAssignments->header()->sectionSize(2), 150);
    QCOMPARE(frame->mmoExtraInfo->height(), 83);
    frame->vtAssignments->header()->resizeSection(1, 170);
    // The layout is written by the destructor, so the registry is read after this line. The
    // settings key does not exist yet and is created together with its missing parents.
    frame.reset();
    const std::string key = SettingsKeyOf("TfrmKnownShortcuts");
    QVERIFY(factory->registry.HasKey("Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi"));  // parents created
    QCOMPARE(factory->registry.Integer(key, "Column1"), std::optional<std::int32_t>(170));
    QCOMPARE(factory->registry.Integer(key, "Column2"), std::optional<std::int32_t>(150));
    // Qt reports a size of 0 for a hidden section, and column 3 is hidden. Storing 180 therefore
    // means that its width is not simply the section size read while it is out of sight.
    QCOMPARE(factory->registry.Integer(key, "Column3"), std::optional<std::int32_t>(180));
    QVERIFY(factory->registry.Integer(key, "Column0").has_value());
    QCOMPARE(factory->registry.Integer(key, "MemoHeight"), std::optional<std::int32_t>(83));
    QCOMPARE(factory->registryAccesses.back(), quarn::platform::KEY_ALL_ACCESS);
  }

  void storedLayoutIsRestoredAndMistypedValuesIgnored() {
    const std::string key = SettingsKeyOf("TfrmKnownShortcuts");
    // The names are stored in lower case and still found, as registry names ignore case. The
    // second column holds a string where a number is expected, so it is passed over and the
    // design's 150 applies, while the other two values take effect.
    factory->registry.Set(key, "column1", 120);
    factory->registry.Set(key, "column2", std::string("200"));
    factory->registry.Set(key, "memoheight", 140);
    Open();
    QCOMPARE(frame->vtAssignments->header()->sectionSize(1), 120);
    QCOMPARE(frame->vtAssignments->header()->sectionSize(2), 150);
    QCOMPARE(frame->mmoExtraInfo->height(), 140);
  }

  void withoutIdeServicesNoKeyIsTouched() {
    // Without a base key there is no place for settings. The frame is both opened and destroyed
    // below, so reading and writing alike must leave the registry alone.
    factory->toolsApi->baseKey.reset();
    Open();
    frame.reset();
    QVERIFY(factory->registry.Counts().openedKeys.empty());
    QVERIFY(factory->registry.Unwritten());
  }

  // "Keyboard map...": the save dialog's file gets the page of the last scan, which is then opened; a cancelled
  // dialog writes and opens nothing, and a file that cannot be made is one message and no file.
  void keyboardMapIsSavedThenOpened() {
    Open();
    const QString folder =
        QDir::tempPath() + "/vindra-keyboard-map-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    const std::string page = (folder + "/map.htm").toStdString();
    factory->system->saveFileName.reset();
    QTest::mouseClick(frame->btnKeyboardMap, Qt::LeftButton);
    QVERIFY(!QFile::exists(QString::fromStdString(page)));
    QVERIFY(factory->system->shellCalls.empty());

    factory->system->saveFileName = page;
    QTest::mouseClick(frame->btnKeyboardMap, Qt::LeftButton);
    QFile written(QString::fromStdString(page));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray html = written.readAll();
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    // Ctrl+K: the editor's and the menu's one-key bindings and the menu's two-key command starting with it.
    QVERIFY(
        html.contains("class=\"c\"><title>Ctrl+K: clash&#10;"
                      "Menu: Kill&#10;Ctrl+K, Ctrl+J  Menu: Two keys&#10;editor: Kill too&#10;"
                      "Clash (prefix) on Ctrl+K&#10;Clash (same) on Ctrl+K</title>"));
    QCOMPARE(factory->system->shellCalls.size(), std::size_t{1});
    QCOMPARE(factory->system->shellCalls[0].operation, std::string("open"));
    QCOMPARE(factory->system->shellCalls[0].file, page);

    std::vector<std::string> errors;
    // The display is set for the class, not for one frame, and the lambda refers to the local
    // errors. It is therefore reset right after the click, before a failing check could leave the
    // function and its variables behind.
    quarn::shortcut::frame::TBaseFrame::SetErrorDisplay(
        [&errors](QWidget*, const std::string& m) { errors.push_back(m); });
    factory->system->saveFileName = (folder + "/no-such-folder/map.htm").toStdString();
    QTest::mouseClick(frame->btnKeyboardMap, Qt::LeftButton);
    quarn::shortcut::frame::TBaseFrame::SetErrorDisplay({});
    QCOMPARE(errors.size(), std::size_t{1});
    QVERIFY(errors[0].find("cannot be created") != std::string::npos);
    QCOMPARE(factory->system->shellCalls.size(), std::size_t{1});
    QDir(folder).removeRecursively();
  }

  void keyThatCannotBeWrittenLosesOnlyTheLayout() {
    // The write fails inside the frame's destructor. An exception that left it would end the
    // program, so it has to be dealt with there. The switch is set before Open, so loading the
    // layout meets the read-only registry too.
    factory->readOnlyRegistry = true;
    Open();
    frame.reset();  // no exception, nothing written
    QVERIFY(factory->registry.Unwritten());
  }
};

QTEST_MAIN(KnownShortcutsTest)
#include "KnownShortcutsTest.moc"
