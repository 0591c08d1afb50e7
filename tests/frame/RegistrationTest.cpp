// Loading and unloading the package in an IDE host: the splash-screen and About-box entries, the action and
// the Tools > IDE Tools > Vindra entry, the Options pages; the Vindra window and its stored size, on doubles
// and on the sample environment, with screenshots of both tabs kept under build/artifacts/.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>

#include "app/EnvironmentSetup.h"
#include "app/Package.h"
#include "exports/ShortcutExport.h"
#include "factory/Repository.h"
#include "frame/FrameFixtures.h"
#include "frame/Registration.h"
#include "frame/ShortCutKeyAllocation.h"
#include "platform/ide/IdeHost.h"

using namespace quarn::test;
namespace ide = quarn::platform::ide;
namespace frame = quarn::shortcut::frame;

namespace {

// The captions of a menu, submenus in brackets.
QString Shape(const ide::TMenuItem& menu) {
  // Captions are joined in menu order and submenus recurse, so an Options item followed by a
  // submenu holding Vindra reads "&Options...,IDE Tools[Vindra]". Ampersands and "-" separators
  // are kept, which lets one string comparison pin both wording and position.
  QStringList parts;
  for (const auto& item : menu.Items) {
    QString text = QString::fromStdString(item->Caption);
    if (!item->Items.empty()) text += "[" + Shape(*item) + "]";
    parts << text;
  }
  return parts.join(",");
}

// The captions shown narrower than they need, in `root` and what it shows: labels, buttons, group titles,
// combo boxes, the tabs and the tree's first column (element names).
QStringList CutCaptions(QWidget& root) {
  QStringList cut;
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    // Widgets on a tab page that is not current are not visible, so one call checks only the tab
    // in front. A caller that wants both tabs has to switch and call again.
    if (!widget->isVisible()) continue;
    QString caption;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // A word-wrapped label may be narrower than its text without losing any of it, so its width
      // proves nothing.
      if (label->wordWrap() || label->text().isEmpty()) continue;
      caption = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      auto* tool = qobject_cast<QToolButton*>(widget);
      // An icon-only tool button never paints its text, so that text cannot be cut.
      if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) continue;
      caption = button->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      caption = group->title();
    } else if (qobject_cast<QComboBox*>(widget)) {
      caption = "combo box";
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      // Tabs are measured against sizeHint, because a tab bar with scroll buttons reports a
      // minimum size smaller than all its tabs side by side.
      if (tabs->width() < tabs->sizeHint().width()) cut << "tabs";
      continue;
    } else if (auto* tree = qobject_cast<QTreeView*>(widget)) {
      cut << CutFirstColumnCells(*tree);
      continue;
    } else {
      continue;
    }
    // The other widgets count as cut when narrower than their own minimum hint. The caption only
    // names the culprit in the failure message.
    if (widget->width() < widget->minimumSizeHint().width()) cut << caption;
  }
  return cut;
}

// How many rows of the tree its viewport shows whole.
int RowsInSight(QTreeView& tree) {
  // The first row stands for all of them, so the count holds only while rows are equally high. An
  // empty model gives an invalid index and height 0, and the result is then 0 instead of a
  // division by zero.
  const int row = tree.visualRect(tree.model()->index(0, 0)).height();
  // Integer division drops a partly visible last row: a viewport of 310 with rows of 20 counts 15.
  return row > 0 ? tree.viewport()->height() / row : 0;
}

}  // namespace

// Qt Test runs init before and cleanup after each private slot, so every test starts from a new
// host, menu and doubles. The tests drive the package through RegisterPackage, then read the
// effects back from the host's services, the wizard or the settings registry.
class RegistrationTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ide::IdeHost> host;
  // The same item object hangs in the host's main menu, so a test can edit it before loading and
  // see in it what loading and unloading did.
  ide::TMenuItemPtr tools;
  std::shared_ptr<FakeIde> factory;
  // The shortcut elements shown in the window. It is unrelated to factory->registry, which holds
  // the stored settings.
  std::shared_ptr<FixedRegistry> registry;

  // The two callbacks capture this and read the members when called, not when the services are
  // built.
  frame::TFrameServices Services() {
    return {[this] {
              // A fresh factory for each window and page, over the same registry.
              auto fresh = std::make_shared<FakeIde>();
              // The tests write settings through this copy and read them back through
              // factory->registry, so both must refer to the same store.
              fresh->registry = factory->registry;
              fresh->toolsApi = factory->toolsApi;
              return std::static_pointer_cast<quarn::shortcut::factory::IRepositoryFactory>(fresh);
            },
            [this] { return std::static_pointer_cast<core::IShortCutRepository>(registry); }};
  }

private slots:
  void init() {
    host = std::make_shared<ide::IdeHost>();
    // Two separators are present on purpose: the expected shapes show that the first one decides
    // where the submenu goes.
    tools = MenuItem("ToolsMenu", "&Tools",
                     {MenuItem("mmiOptions", "&Options..."), MenuItem("", "-"),
                      MenuItem("mmiConfigure", "&Configure Tools..."), MenuItem("", "-")});
    host->NTA->MainMenu->Items->Items = {MenuItem("FileMenu", "&File", {MenuItem("mmiNew", "&New")}), tools};
    factory = std::make_shared<FakeIde>();
    registry = std::make_shared<FixedRegistry>();
    registry->elements = {std::make_shared<FixedElement>(
        "Menu", "", std::vector<core::IShortCutItemPtr>{core::NewShortCut("Run", F5, 0, "")})};
  }
  // A failing QVERIFY or QCOMPARE returns from the test at once, so the unregistering that must
  // always happen sits here. Tests that already unregistered reach it too, so a second
  // UnregisterPackage has to be harmless.
  void cleanup() { frame::UnregisterPackage(); }

  void loadingAddsEveryEntry() {
    frame::RegisterPackage(host, Services());
    auto* wizard = frame::VindraRegistration::Wizard();
    QVERIFY(wizard);
    QCOMPARE(wizard->GetIDString(), std::string("quarn.toolsapi.shortcut.Vindra"));
    QCOMPARE(host->SplashScreen->Entries().size(), std::size_t{1});
    QCOMPARE(host->SplashScreen->Entries()[0].Caption, std::string("Vindra"));
    QCOMPARE(host->SplashScreen->Entries()[0].LicenseStatus, std::string("Freeware"));
    QCOMPARE(host->AboutBox->Entries().size(), std::size_t{1});
    QCOMPARE(host->AboutBox->Entries()[0].Description, std::string("Finds registered and conflicting shortcuts"));
    QCOMPARE(host->NTA->ActionList.Actions().size(), std::size_t{1});
    const auto& action = host->NTA->ActionList.Actions()[0];
    QCOMPARE(action->Caption, std::string("Vindra"));
    QCOMPARE(action->Hint, std::string("Show the Vindra window"));
    // After the first separator: the new submenu, then a new separator.
    QCOMPARE(Shape(*tools), QString("&Options...,-,IDE Tools[Vindra],-,&Configure Tools...,-"));
    // The menu entry refers to its action by name, not by pointer.
    QCOMPARE(wizard->ExplorerMenuItem()->Action, action->Name);
    const auto& pages = host->EnvironmentOptions->Pages();
    QCOMPARE(pages.size(), std::size_t{2});
    QCOMPARE(pages[0]->GetCaption(), std::string("Vindra.Known Shortcuts"));
    QCOMPARE(pages[1]->GetCaption(), std::string("Vindra.Search Registered Shortcuts"));

    frame::UnregisterPackage();
    QVERIFY(host->AboutBox->Entries().empty());
    QVERIFY(host->NTA->ActionList.Actions().empty());
    QVERIFY(host->EnvironmentOptions->Pages().empty());
    QCOMPARE(host->SplashScreen->Entries().size(), std::size_t{1});  // the splash line stays
    // The submenu goes with its only entry; its separator line stays.
    QCOMPARE(Shape(*tools), QString("&Options...,-,-,&Configure Tools...,-"));
  }

  void existingIdeToolsSubmenuIsShared() {
    // Position 2 is right behind the first separator, the place where loading would otherwise put
    // its own submenu.
    tools->Items.insert(tools->Items.begin() + 2,
                        MenuItem("mmiIdeTools", "&IDE Tools", {MenuItem("mmiOther", "Other add-on")}));
    const QString before = Shape(*tools);
    frame::RegisterPackage(host, Services());
    // The entry goes in front of the other add-on's, and no second submenu or extra separator
    // appears.
    QCOMPARE(Shape(*tools), QString("&Options...,-,&IDE Tools[Vindra,Other add-on],&Configure Tools...,-"));
    frame::UnregisterPackage();
    // The submenu still has another entry, so unloading takes out only its own and leaves the menu
    // as it was.
    QCOMPARE(Shape(*tools), before);
  }

  void toolsMenuWithoutSeparatorStillReachesTheEntry() {
    tools->Items = {MenuItem("mmiOptions", "&Options...")};
    frame::RegisterPackage(host, Services());
    // With no separator to follow, one is appended and the submenu comes last, without a closing
    // separator.
    QCOMPARE(Shape(*tools), QString("&Options...,-,IDE Tools[Vindra]"));
  }

  void noToolsMenuMeansAnActionWithoutEntry() {
    // This replaces the whole menu bar, so the tools item still exists but the host no longer
    // shows it.
    host->NTA->MainMenu->Items->Items = {MenuItem("FileMenu", "&File", {MenuItem("mmiNew", "&New")})};
    frame::RegisterPackage(host, Services());
    QCOMPARE(host->NTA->ActionList.Actions().size(), std::size_t{1});
    QVERIFY(!frame::VindraRegistration::Wizard()->ExplorerMenuItem());
    frame::UnregisterPackage();
    QVERIFY(host->NTA->ActionList.Actions().empty());
  }

  void missingServicesSkipTheirSteps() {
    host->AboutBox.reset();
    host->NTA.reset();
    host->EnvironmentOptions.reset();
    frame::RegisterPackage(host, Services());
    QCOMPARE(host->SplashScreen->Entries().size(), std::size_t{1});
    QVERIFY(!frame::VindraRegistration::Wizard()->ExplorerAction());
    frame::UnregisterPackage();
  }

  void aboutEntryWithIndexZeroIsNotRemoved() {
    // The argument makes the first entry's index 0. Unloading leaves such an entry in place, while
    // the default host in loadingAddsEveryEntry ends up with an empty list.
    host->AboutBox = std::make_shared<ide::AboutBoxServices>(0);
    frame::RegisterPackage(host, Services());
    QCOMPARE(frame::VindraRegistration::Wizard()->AddPluginInfoIndex(), 0);
    frame::UnregisterPackage();
    QCOMPARE(host->AboutBox->Entries().size(), std::size_t{1});
  }

  void windowOpensAtDesignSizeThenAtTheStoredOne() {
    frame::RegisterPackage(host, Services());
    auto* wizard = frame::VindraRegistration::Wizard();
    // The window is created without a parent, so the unique_ptr is its only owner, and resetting
    // it destroys the window.
    std::unique_ptr<QDialog> form(wizard->NewVindraWindow(nullptr));
    QCOMPARE(form->windowTitle(), QString("Vindra"));
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* tabs = form->findChild<frame::TfrmShortCutKeyAllocation*>();
    QVERIFY(tabs);
    // No stored size: room for every caption and fifteen rows, never less than the design size.
    const QStringList cut = CutCaptions(*form);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
    QVERIFY(RowsInSight(*tabs->KnownShortcuts->vtAssignments) >= 15);
    QVERIFY(form->width() >= 435 && form->height() >= 323);
    QCOMPARE(tabs->pgc1->currentWidget(), tabs->tsKnownShortcuts);
    QCOMPARE(tabs->pgc1->tabText(0), QString("&Known Shortcuts"));
    QCOMPARE(tabs->pgc1->tabText(1), QString("&Search Registered Shortcuts"));
    form->resize(600, 400);
    // Layouts pass a new size on through events, so the inner frame's size is only current once
    // these are processed.
    QApplication::processEvents();
    QCOMPARE(tabs->size(), QSize(600, 400));
    // The window is destroyed before the registry is read, so that everything it stores up to its
    // end is there.
    form.reset();
    QCOMPARE(factory->registry.Integer(SettingsKeyOf("TfrmShortCutKeyAllocation"), "Width"),
             std::optional<std::int32_t>(600));
    QVERIFY(factory->registry.HasKey(SettingsKeyOf("TfrmKnownShortcuts")));
    QVERIFY(factory->registry.HasKey(SettingsKeyOf("TfrmSearchRegisteredShortcuts")));
    // The second window gets a new factory from Services, so the size can only have come through
    // the shared settings.
    form.reset(wizard->NewVindraWindow(nullptr));
    form->show();
    QCOMPARE(form->size(), QSize(600, 400));
  }

  void actionOfTheMenuEntryOpensTheModalWindow() {
    frame::RegisterPackage(host, Services());
    bool seen = false;
    // OnExecute blocks while the modal window is open, so the check is queued beforehand and runs
    // inside the window's own event loop. Rejecting the window lets OnExecute return; without it
    // the test would hang.
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      seen = form && form->windowTitle() == "Vindra";
      if (form) form->reject();
    });
    host->NTA->ActionList.Actions()[0]->OnExecute();
    QVERIFY(seen);
  }

  void optionsPagesGetTheirViewsAndStoreTheirLayout() {
    frame::RegisterPackage(host, Services());
    for (const auto& page : host->EnvironmentOptions->Pages()) {
      // Declared before the options frame that points to it, so it outlives that frame. Each round
      // destroys its page's view before the layout keys are checked after the loop.
      auto widget = std::make_unique<QWidget>();
      frame::TQtOptionsFrame options(widget.get());
      page->FrameCreated(options);
      QCOMPARE(widget->findChildren<frame::TBaseFrame*>().size(), 1);
      QVERIFY(page->ValidateContents());
    }
    QVERIFY(factory->registry.HasKey(SettingsKeyOf("TfrmKnownShortcuts")));
    QVERIFY(factory->registry.HasKey(SettingsKeyOf("TfrmSearchRegisteredShortcuts")));
  }

  // The sample environment: the real registry overlay for the settings, the real elements, and pictures of
  // both tabs.
  void sampleEnvironmentWindowAndScreenshots() {
    // The process id keeps test runs going on at the same time from sharing a settings file.
    const auto scratch = std::filesystem::temp_directory_path() / ("vindra-gui-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    quarn::app::EnvironmentOptions options;
    options.overlay = (scratch / "settings.reg").string();
    auto environment = quarn::app::BuildEnvironment(options);
    // The environment is made current before Startup, so anything that looks it up from there on
    // finds the sample one.
    quarn::platform::Environment::SetCurrent(environment);
    quarn::shortcut::package::Startup();
    frame::TFrameServices services{
        [environment] { return quarn::shortcut::factory::TRepositoryFactory::New(environment); },
        [] { return quarn::shortcut::core::GetShortCutRepository(); }};
    // The sample may bring its own IDE host; the doubles made by init are not used in this test.
    auto sampleHost = environment->ide ? environment->ide : std::make_shared<ide::IdeHost>();
    frame::RegisterPackage(sampleHost, services);
    auto* wizard = frame::VindraRegistration::Wizard();
    {
      // The first window, at the size it chose: the real element names, both tabs.
      std::unique_ptr<QDialog> form(wizard->NewVindraWindow(nullptr));
      form->show();
      QVERIFY(QTest::qWaitForWindowExposed(form.get()));
      auto* tabs = form->findChild<frame::TfrmShortCutKeyAllocation*>();
      QApplication::processEvents();
      QVERIFY(tabs->KnownShortcuts->ItemModel().rowCount() > 0);
      const QString artifacts = QStringLiteral(VINDRA_BINARY_DIR "/artifacts");
      // Saving a picture does not create missing folders, so the folder has to exist first.
      QDir().mkpath(artifacts);
      QVERIFY(form->grab().save(artifacts + "/vindra-first-window.png"));
      const QStringList cut = CutCaptions(*form);
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
      QVERIFY(RowsInSight(*tabs->KnownShortcuts->vtAssignments) >= 15);
      // The first element is opened and selected so that the second picture shows its shortcuts
      // too.
      tabs->KnownShortcuts->vtAssignments->expand(tabs->KnownShortcuts->ItemModel().index(0, 0));
      tabs->KnownShortcuts->vtAssignments->setCurrentIndex(tabs->KnownShortcuts->ItemModel().index(0, 0));
      QApplication::processEvents();
      QVERIFY(form->grab().save(artifacts + "/vindra-known-shortcuts.png"));
      tabs->pgc1->setCurrentWidget(tabs->tsSearchRegisteredShortcuts);
      auto* search = tabs->SearchRegisteredShortcuts;
      // Ctrl+S typed into the key field starts the search whose first result is expanded for the
      // picture.
      QTest::keyClick(search->hkAdvance, Qt::Key_S, Qt::ControlModifier);
      search->vtShortCutModuleDetails->expandRecursively(search->ItemModel().index(0, 0));
      QApplication::processEvents();
      QVERIFY(form->grab().save(artifacts + "/vindra-search-registered-shortcuts.png"));
      const QStringList cutInSearch = CutCaptions(*form);
      QVERIFY2(cutInSearch.isEmpty(), qPrintable(cutInSearch.join(" | ")));
      QVERIFY(search->cbbExports->count() >= 2);
      // Nothing is preselected, and the export action stays disabled until an export is chosen.
      QCOMPARE(search->cbbExports->currentIndex(), -1);
      QVERIFY(!search->actExport->isEnabled());
      search->cbbExports->setCurrentIndex(0);
      QVERIFY(search->actExport->isEnabled());
      // The window is destroyed at the end of this block, and the next block expects a new one to
      // open at this size.
      form->resize(600, 400);
      QApplication::processEvents();
    }
    {
      // The real overlay kept the size.
      std::unique_ptr<QDialog> form(wizard->NewVindraWindow(nullptr));
      form->show();
      QCOMPARE(form->size(), QSize(600, 400));
    }
    // Both windows are gone by now. The scratch folder goes last, because the settings overlay
    // lives in it.
    frame::UnregisterPackage();
    quarn::shortcut::package::Shutdown();
    quarn::shortcut::exports::ReleaseShortcutExportRepository();
    std::filesystem::remove_all(scratch);
  }
};

// Supplies a main that creates the QApplication the widgets need. The moc include below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(RegistrationTest)
#include "RegistrationTest.moc"
