#pragma once
// What the package adds to the IDE at load and removes at unload: the splash-screen and About-box entries, the
// action and the Tools > IDE Tools > Vindra menu entry that open the modal Vindra window, and the two Options
// pages. The IDE host calls the Register procedures in package order and the Unregister ones at unload.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "core/ShortCutRepository.h"
#include "factory/IRepository.h"
#include "platform/ide/IdeHost.h"

namespace quarn::shortcut::frame {

// What the registrations take from the process: a new repository factory for each window and page, and the
// process-wide element registry (so that tests can hand in their own).
struct TFrameServices {
  std::function<factory::IRepositoryFactoryPtr()> NewRepositoryFactory;
  std::function<core::IShortCutRepositoryPtr()> ShortCutRepository;
};

// The Options dialog's frame for an add-on page, as a Qt host makes it: the view goes into Widget.
class TQtOptionsFrame : public platform::ide::TFrame {
public:
  explicit TQtOptionsFrame(QWidget* AWidget) : Widget(AWidget) {}
  QWidget* Widget;
};

enum class TWizardState { wsEnabled, wsChecked };

// The wizard: announces the product and offers the Vindra window through an action and a menu entry.
class TVindraRegistration {
public:
  // Does all the IDE set-up; each missing service skips its step.
  TVindraRegistration(std::shared_ptr<platform::ide::IdeHost> AHost, TFrameServices AServices);
  // Removes the About-box entry, the menu entry (and the "IDE Tools" submenu when it is left empty) and the
  // action; the splash-screen entry stays.
  ~TVindraRegistration();
  TVindraRegistration(const TVindraRegistration&) = delete;
  TVindraRegistration& operator=(const TVindraRegistration&) = delete;

  std::string GetIDString() const { return "quarn.toolsapi.shortcut.Vindra"; }
  std::string GetName() const { return "Vindra"; }
  TWizardState GetState() const { return TWizardState::wsEnabled; }
  // Opens the modal Vindra window.
  void Execute();

  // The window Execute shows, for a caller that runs it itself: sized from the stored settings (the first time,
  // at its first showing, to show every caption and fifteen rows of the tree); destroying it stores the views'
  // settings.
  QDialog* NewVindraWindow(QWidget* AParent) const;

  const platform::ide::TActionPtr& ExplorerAction() const { return FExplorerAction; }
  const platform::ide::TMenuItemPtr& ExplorerMenuItem() const { return FExplorerMenuItem; }
  int AddPluginInfoIndex() const { return FAddPluginInfoIndex; }

private:
  void InstallMenuEntry(platform::ide::NTAServices& ANTA);

  std::shared_ptr<platform::ide::IdeHost> FHost;
  TFrameServices FServices;
  int FAddPluginInfoIndex = 0;
  std::string FAboutboxSplashScreenIcon;
  std::string FPluginSplashScreenIcon;
  platform::ide::TActionPtr FExplorerAction;
  platform::ide::TMenuItemPtr FExplorerMenuItem;
  platform::ide::TMenuItemPtr FExplorerMenuParent;  // the "IDE Tools" submenu holding the entry
};

// The two Options pages: they differ only in their caption and the view they put on the page.
class TVindraOptionsPage : public platform::ide::INTAAddInOptions {
public:
  explicit TVindraOptionsPage(TFrameServices AServices) : FServices(std::move(AServices)) {}
  std::string GetArea() override { return {}; }
  void DialogClosed(bool) override {}
  bool ValidateContents() override { return true; }
  int GetHelpContext() override { return 0; }
  bool IncludeInIDEInsight() override { return true; }

protected:
  TFrameServices FServices;
};

class TKnownShortcutsRegistration final : public TVindraOptionsPage {
public:
  using TVindraOptionsPage::TVindraOptionsPage;
  std::string GetCaption() override { return "Vindra.Known Shortcuts"; }
  void FrameCreated(platform::ide::TFrame& AFrame) override;
};

class TSearchRegisteredShortcutsRegistration final : public TVindraOptionsPage {
public:
  using TVindraOptionsPage::TVindraOptionsPage;
  std::string GetCaption() override { return "Vindra.Search Registered Shortcuts"; }
  void FrameCreated(platform::ide::TFrame& AFrame) override;
};

// The three registration units. Register runs at load; Unregister is the unit's finalisation (for the wizard:
// the IDE releasing it).
namespace VindraRegistration {
void Register(std::shared_ptr<platform::ide::IdeHost> AHost, TFrameServices AServices);
void Unregister();
// The registered wizard, or null.
TVindraRegistration* Wizard();
}  // namespace VindraRegistration

namespace KnownShortcutsRegistration {
void Register(std::shared_ptr<platform::ide::IdeHost> AHost, TFrameServices AServices);
void Unregister();
}  // namespace KnownShortcutsRegistration

namespace SearchRegisteredShortcutsRegistration {
void Register(std::shared_ptr<platform::ide::IdeHost> AHost, TFrameServices AServices);
void Unregister();
}  // namespace SearchRegisteredShortcutsRegistration

// All three, in package order, and their removal.
void RegisterPackage(std::shared_ptr<platform::ide::IdeHost> AHost, TFrameServices AServices);
void UnregisterPackage();

inline constexpr const char* kVindraBitmap = "VINDRA_ICON";

}  // namespace quarn::shortcut::frame
