#pragma once
// The IDE host shell of vindra-gui: a small IDE window built from the host profile's main menu, which loads
// the Vindra package (its three registrations), shows the splash-screen and About-box entries, the Options
// pages and the Tools > IDE Tools > Vindra entry, and unloads the package on exit.
#include <QMainWindow>

#include <memory>

#include "platform/ide/IdeHost.h"

namespace quarn::app {

class TIdeShellWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit TIdeShellWindow(std::shared_ptr<platform::ide::IdeHost> AHost);

  // Rebuilds the menu bar from the host's main menu (which add-ons change at load and unload).
  void RebuildMenus();
  void ShowAbout();
  // The Options dialog: one node per caption prefix before the first dot ("Vindra"), a page per entry.
  void ShowOptions();

private:
  std::shared_ptr<platform::ide::IdeHost> FHost;
};

// Runs vindra-gui with its command-line arguments; the exit code.
int RunGui(int argc, char** argv);

}  // namespace quarn::app
