// The IDE host shell of vindra-gui: Tools > Options... opens the Options dialog, as it does in the IDE.
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "app/gui/GuiShell.h"
#include "frame/FrameFixtures.h"
#include "platform/ide/IdeHost.h"

namespace ide = quarn::platform::ide;

using quarn::test::MenuItem;

namespace {

std::shared_ptr<ide::IdeHost> HostWithMenu(std::vector<ide::TMenuItemPtr> topLevel) {
  auto host = std::make_shared<ide::IdeHost>();
  // The root item has neither name nor caption; it just carries the top-level menus as its
  // children.
  host->NTA->MainMenu->Items = MenuItem("", "", std::move(topLevel));
  return host;
}

QAction* FindAction(QMenuBar& bar, const QString& menu, const QString& caption) {
  for (QAction* top : bar.actions()) {
    // Texts are compared with their ampersands, which mark the mnemonic, so callers pass "&Tools"
    // and not "Tools". The search goes one level into each menu; a top-level action without a menu
    // is passed over.
    if (top->text() != menu || !top->menu()) continue;
    for (QAction* action : top->menu()->actions()) {
      if (action->text() == caption) return action;
    }
  }
  return nullptr;
}

// Triggers `action` and gives the title of the modal dialog it opened (closed again at once), "" if none.
QString ModalTitleOf(QAction* action) {
  QString title;
  // The timer is queued before the trigger, because a modal dialog holds trigger() in its own
  // event loop until it is closed. That loop runs the timer, which reads the title and closes the
  // dialog, so trigger() can return.
  QTimer::singleShot(0, [&title] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      title = modal->windowTitle();
      modal->close();
    }
  });
  action->trigger();
  return title;
}

}  // namespace

class GuiShellTest : public QObject {
  Q_OBJECT

private slots:
  void ToolsOptionsOpensTheOptionsDialog() {
    quarn::app::TIdeShellWindow window(HostWithMenu(
        {MenuItem("ToolsMenu", "&Tools",
                  {MenuItem("ToolsOptionsItem", "&Options..."), MenuItem("ToolsGetItItem", "&GetIt...")})}));
    QAction* options = FindAction(*window.menuBar(), "&Tools", "&Options...");
    QVERIFY(options != nullptr);
    QCOMPARE(ModalTitleOf(options), QStringLiteral("Options"));
    QVERIFY2(!FindAction(*window.menuBar(), "&Host", "&Options..."), "one way in, where the IDE has it");
  }

  void AMenuWithoutToolsOptionsKeepsItUnderHost() {
    // This main menu has no Tools entry, so the shell has to supply Options under its own Host
    // menu.
    quarn::app::TIdeShellWindow window(
        HostWithMenu({MenuItem("FileMenu", "&File", {MenuItem("FileExitItem", "E&xit")})}));
    QAction* options = FindAction(*window.menuBar(), "&Host", "&Options...");
    QVERIFY(options != nullptr);
    QCOMPARE(ModalTitleOf(options), QStringLiteral("Options"));
  }
};

QTEST_MAIN(GuiShellTest)
#include "GuiShellTest.moc"
