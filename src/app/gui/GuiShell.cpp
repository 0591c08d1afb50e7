#include "app/gui/GuiShell.h"

#include "app/EnvironmentOptions.h"

#include <CLI/CLI.hpp>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSplashScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <string_view>

#include "app/EnvironmentSetup.h"
#include "app/Package.h"
#include "core/ShortCutRepository.h"
#include "exports/ShortcutExport.h"
#include "factory/Repository.h"
#include "frame/Base.h"
#include "frame/Registration.h"
#include "frame/SaveFileDialog.h"
#include "platform/Desktop.h"
#include "platform/keys/ShortCutText.h"

namespace quarn::app {

namespace ide = platform::ide;
namespace frame = shortcut::frame;

namespace {

// The IDE's own name of Tools > Options..., which opens the Options dialog there.
constexpr std::string_view kToolsOptionsItem = "ToolsOptionsItem";

bool HasItemNamed(const ide::TMenuItem& AItem, std::string_view AName) {
  for (const auto& child : AItem.Items) {
    if (child && (child->Name == AName || HasItemNamed(*child, AName))) return true;
  }
  return false;
}

void AddMenuItems(QMenu& AMenu, const ide::TMenuItem& AItem, ide::IdeHost& AHost,
                  const std::function<void()>& AShowOptions) {
  for (const auto& child : AItem.Items) {
    if (!child) continue;
    if (child->IsLine()) {
      AMenu.addSeparator();
      continue;
    }
    const QString caption = QString::fromStdString(child->Caption);
    if (!child->Items.empty()) {
      AddMenuItems(*AMenu.addMenu(caption), *child, AHost, AShowOptions);
      continue;
    }
    QAction* action = AMenu.addAction(caption);
    if (child->ShortCut != 0) {
      action->setShortcut(
          QKeySequence::fromString(QString::fromStdString(platform::keys::ShortCutToText(child->ShortCut))));
    }
    if (child->Name == kToolsOptionsItem) {
      QObject::connect(action, &QAction::triggered, action, AShowOptions);
      continue;
    }
    // An entry bound to an action of the IDE's action list runs it; the others do nothing here.
    const std::string actionName = child->Action;
    ide::IdeHost* host = &AHost;
    QObject::connect(action, &QAction::triggered, action, [host, actionName] {
      if (actionName.empty() || !host->NTA) return;
      for (const auto& candidate : host->NTA->ActionList.Actions()) {
        if (candidate && candidate->Name == actionName && candidate->OnExecute) {
          candidate->OnExecute();
          return;
        }
      }
    });
  }
}

QPixmap SplashPixmap(const ide::IdeHost& AHost) {
  QPixmap pixmap(420, 220);
  pixmap.fill(QColor(0x20, 0x2a, 0x44));
  QPainter painter(&pixmap);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPointSize(16);
  painter.setFont(font);
  painter.drawText(QRect(16, 16, 388, 40), Qt::AlignLeft, QStringLiteral("RAD Studio host"));
  font.setPointSize(10);
  painter.setFont(font);
  int y = 80;
  if (AHost.SplashScreen) {
    for (const auto& entry : AHost.SplashScreen->Entries()) {
      painter.drawText(QRect(16, y, 388, 20), Qt::AlignLeft,
                       QString::fromStdString(entry.Caption + "  —  " + entry.LicenseStatus));
      y += 22;
    }
  }
  return pixmap;
}

}  // namespace

TIdeShellWindow::TIdeShellWindow(std::shared_ptr<ide::IdeHost> AHost) : FHost(std::move(AHost)) {
  const auto environment = platform::Environment::Current();
  setWindowTitle(environment && environment->sampleHostStandsIn
                     ? QStringLiteral("RAD Studio host (the sample's profile, no --host given) - vindra-gui")
                     : QStringLiteral("RAD Studio host - vindra-gui"));
  resize(800, 500);
  auto* text =
      new QLabel(QStringLiteral("The IDE stand-in. Tools > IDE Tools > Vindra opens the Vindra window."), this);
  text->setAlignment(Qt::AlignCenter);
  setCentralWidget(text);
  RebuildMenus();
}

void TIdeShellWindow::RebuildMenus() {
  menuBar()->clear();
  const auto showOptions = [this] { ShowOptions(); };
  bool toolsOptions = false;
  if (FHost && FHost->NTA && FHost->NTA->MainMenu && FHost->NTA->MainMenu->Items) {
    toolsOptions = HasItemNamed(*FHost->NTA->MainMenu->Items, kToolsOptionsItem);
    for (const auto& top : FHost->NTA->MainMenu->Items->Items) {
      if (!top || top->IsLine()) continue;
      QMenu* menu = menuBar()->addMenu(QString::fromStdString(top->Caption));
      AddMenuItems(*menu, *top, *FHost, showOptions);
    }
  }
  QMenu* shell = menuBar()->addMenu(QStringLiteral("&Host"));
  // Tools > Options... opens the dialog, as in the IDE; a main menu without that entry gets it here.
  if (!toolsOptions) {
    connect(shell->addAction(QStringLiteral("&Options...")), &QAction::triggered, this, &TIdeShellWindow::ShowOptions);
  }
  connect(shell->addAction(QStringLiteral("&About...")), &QAction::triggered, this, &TIdeShellWindow::ShowAbout);
  shell->addSeparator();
  connect(shell->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);
}

void TIdeShellWindow::ShowAbout() {
  QString text = QStringLiteral("<b>RAD Studio host</b> (vindra-gui %1)<br><br>Installed products:<ul>")
                     .arg(QStringLiteral(VINDRA_VERSION));
  if (FHost && FHost->AboutBox) {
    for (const auto& entry : FHost->AboutBox->Entries()) {
      text += QStringLiteral("<li><b>%1</b> — %2 (%3)</li>")
                  .arg(QString::fromStdString(entry.Title).toHtmlEscaped(),
                       QString::fromStdString(entry.Description).toHtmlEscaped(),
                       QString::fromStdString(entry.LicenseStatus).toHtmlEscaped());
    }
  }
  text += QStringLiteral("</ul>");
  QMessageBox::about(this, QStringLiteral("About"), text);
}

void TIdeShellWindow::ShowOptions() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Options"));
  dialog.resize(760, 520);
  auto* tree = new QTreeWidget(&dialog);
  tree->setHeaderHidden(true);
  tree->setFixedWidth(220);
  auto* pages = new QStackedWidget(&dialog);
  pages->addWidget(new QLabel(QStringLiteral("Choose a page."), pages));
  std::map<QString, QTreeWidgetItem*> nodes;
  std::vector<ide::INTAAddInOptionsPtr> options;
  if (FHost && FHost->EnvironmentOptions) options = FHost->EnvironmentOptions->Pages();
  std::vector<std::unique_ptr<frame::TQtOptionsFrame>> frames(options.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    const QString caption = QString::fromStdString(options[i]->GetCaption());
    const qsizetype dot = caption.indexOf(QLatin1Char('.'));
    QTreeWidgetItem* item;
    if (dot > 0) {
      QTreeWidgetItem*& node = nodes[caption.left(dot)];
      if (!node) {
        node = new QTreeWidgetItem(tree, QStringList{caption.left(dot)});
        node->setExpanded(true);
      }
      item = new QTreeWidgetItem(node, QStringList{caption.mid(dot + 1)});
    } else {
      item = new QTreeWidgetItem(tree, QStringList{caption});
    }
    item->setData(0, Qt::UserRole, static_cast<int>(i));
  }
  tree->expandAll();
  connect(tree, &QTreeWidget::currentItemChanged, &dialog, [&](QTreeWidgetItem* current) {
    if (!current || !current->data(0, Qt::UserRole).isValid()) return;
    const auto i = static_cast<std::size_t>(current->data(0, Qt::UserRole).toInt());
    if (!frames[i]) {
      // The page's frame is made when it is first shown and lives until the dialog closes.
      auto* widget = new QWidget(pages);
      frames[i] = std::make_unique<frame::TQtOptionsFrame>(widget);
      pages->addWidget(widget);
      options[i]->FrameCreated(*frames[i]);
    }
    pages->setCurrentWidget(frames[i]->Widget);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addWidget(tree);
  row->addWidget(pages, 1);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(row, 1);
  layout->addWidget(buttons);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (frames[i]) options[i]->DialogClosed(accepted);
  }
  // The page widgets go with the dialog; their views store their layout then.
}

int RunGui(int argc, char** argv) {
  CLI::App cli{"vindra-gui: the Vindra window in a small IDE host", "vindra-gui"};
  cli.set_version_flag("--version", std::string("vindra-gui ") + VINDRA_VERSION);
  EnvironmentOptions options;
  bool windowOnly = false;
  cli.add_flag("--window", windowOnly, "open the Vindra window directly, without the host window");
  AddEnvironmentOptions(cli, options);
  // Qt takes its own options (-platform, -style) from the same line first.
  QApplication application(argc, argv);
  // Warnings and errors in the form vindra gives them: one line each, a usage error exits with 2.
  options.warning = [](const std::string& message) { std::cerr << "vindra-gui: warning: " << message << '\n'; };
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "vindra-gui: " << e.what() << " (see vindra-gui --help)\n";
    return 2;
  }

  std::shared_ptr<platform::Environment> environment;
  try {
    environment = BuildEnvironment(options);
  } catch (const std::exception& e) {
    std::cerr << "vindra-gui: " << e.what() << "\n";
    return 1;
  }
  if (environment->sampleHostStandsIn) {
    std::cerr << "vindra-gui: warning: no --host given: the main menu, the packages and the key bindings come from "
                 "the sample's IDE host profile\n";
  }
  platform::Environment::SetCurrent(environment);
  if (environment->desktop) environment->desktop->SetSaveFileChooser(frame::QtSaveFileChooser());
  frame::TBaseFrame::SetErrorDisplay([](QWidget* AParent, const std::string& AMessage) {
    QMessageBox::critical(AParent, QStringLiteral("Error"), QString::fromStdString(AMessage));
  });
  auto host = environment->ide ? environment->ide : std::make_shared<ide::IdeHost>();

  shortcut::package::Startup();
  frame::TFrameServices services{[] { return shortcut::factory::TRepositoryFactory::New(); },
                                 [] { return shortcut::core::GetShortCutRepository(); }};
  frame::RegisterPackage(host, services);
  int code = 0;
  try {
    if (windowOnly) {
      frame::VindraRegistration::Wizard()->Execute();
    } else {
      QSplashScreen splash(SplashPixmap(*host));
      splash.show();
      application.processEvents();
      TIdeShellWindow window(host);
      QTimer::singleShot(1200, &splash, [&] { splash.finish(&window); });
      window.show();
      code = application.exec();
    }
  } catch (const std::exception& e) {
    std::cerr << "vindra-gui: " << e.what() << "\n";
    code = 1;
  }
  frame::UnregisterPackage();
  shortcut::package::Shutdown();
  return code;
}

}  // namespace quarn::app
