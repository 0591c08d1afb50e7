#include "frame/Registration.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "frame/KnownShortcuts.h"
#include "frame/SearchRegisteredShortcuts.h"
#include "frame/ShortCutKeyAllocation.h"
#include "platform/Environment.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::frame {

namespace ide = platform::ide;

namespace {

constexpr const char* kIdeToolsCaption = "IDE Tools";

// Puts a view into the page frame the Options dialog made, filling it.
void FillOptionsFrame(ide::TFrame& AFrame, const std::function<QWidget*(QWidget*)>& AMakeView) {
  auto* frame = dynamic_cast<TQtOptionsFrame*>(&AFrame);
  if (!frame || !frame->Widget) return;
  QWidget* view = AMakeView(frame->Widget);
  auto* layout = frame->Widget->layout();
  if (!layout) {
    layout = new QVBoxLayout(frame->Widget);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(view);
  view->show();
}

}  // namespace

TVindraRegistration::TVindraRegistration(std::shared_ptr<ide::IdeHost> AHost, TFrameServices AServices)
    : FHost(std::move(AHost)), FServices(std::move(AServices)) {
  if (!FHost) return;
  FPluginSplashScreenIcon = kVindraBitmap;
  if (FHost->SplashScreen)
    FHost->SplashScreen->AddPluginBitmap(GetName(), FPluginSplashScreenIcon, false, "Freeware", "");
  if (FHost->AboutBox) {
    FAboutboxSplashScreenIcon = kVindraBitmap;
    FAddPluginInfoIndex = FHost->AboutBox->AddPluginInfo(GetName(), "Finds registered and conflicting shortcuts",
                                                         FAboutboxSplashScreenIcon, false, "Freeware", "", "");
  }
  if (FHost->NTA) {
    FExplorerAction = std::make_shared<ide::TAction>();
    FExplorerAction->Name = "actVindra";
    FExplorerAction->Caption = GetName();
    FExplorerAction->Hint = "Show the Vindra window";
    FExplorerAction->OnExecute = [this] { Execute(); };
    FHost->NTA->ActionList.Add(FExplorerAction);
    InstallMenuEntry(*FHost->NTA);
  }
}

void TVindraRegistration::InstallMenuEntry(ide::NTAServices& ANTA) {
  if (!ANTA.MainMenu || !ANTA.MainMenu->Items) return;
  ide::TMenuItemPtr tools;
  for (const auto& item : ANTA.MainMenu->Items->Items) {
    if (item && platform::text::SameText(item->Name, "ToolsMenu")) {
      tools = item;
      break;
    }
  }
  if (!tools) return;  // the action stays, without a menu entry
  ide::TMenuItemPtr ideTools;
  for (const auto& item : tools->Items) {
    if (item && platform::text::SameText(ide::StripHotkey(item->Caption), kIdeToolsCaption)) {
      ideTools = item;
      break;
    }
  }
  if (!ideTools) {
    ideTools = std::make_shared<ide::TMenuItem>();
    ideTools->Caption = kIdeToolsCaption;
    auto separator = std::make_shared<ide::TMenuItem>();
    separator->Caption = "-";
    auto line =
        std::find_if(tools->Items.begin(), tools->Items.end(), [](const auto& item) { return item && item->IsLine(); });
    if (line != tools->Items.end()) {
      const auto at = tools->Items.insert(line + 1, ideTools);
      tools->Items.insert(at + 1, separator);
    } else {
      // A Tools menu without a separator line: the submenu goes last, where it can still be reached.
      tools->Items.push_back(separator);
      tools->Items.push_back(ideTools);
    }
  }
  FExplorerMenuItem = std::make_shared<ide::TMenuItem>();
  FExplorerMenuItem->Name = "mmiVindra";
  FExplorerMenuItem->Caption = FExplorerAction->Caption;
  FExplorerMenuItem->ShortCut = FExplorerAction->ShortCut;
  FExplorerMenuItem->Action = FExplorerAction->Name;
  ideTools->Items.insert(ideTools->Items.begin(), FExplorerMenuItem);
  FExplorerMenuParent = ideTools;
}

TVindraRegistration::~TVindraRegistration() {
  if (!FHost) return;
  if (FAddPluginInfoIndex != 0 && FHost->AboutBox) FHost->AboutBox->RemovePluginInfo(FAddPluginInfoIndex);
  FAddPluginInfoIndex = 0;
  if (FExplorerMenuItem && FExplorerMenuParent) {
    auto& items = FExplorerMenuParent->Items;
    items.erase(std::remove(items.begin(), items.end(), FExplorerMenuItem), items.end());
    if (items.empty() && FHost->NTA && FHost->NTA->MainMenu) {
      // The submenu goes with its last entry, wherever it sits now; its separator line stays.
      std::function<void(ide::TMenuItem&)> removeFrom = [&](ide::TMenuItem& AItem) {
        auto& children = AItem.Items;
        children.erase(std::remove(children.begin(), children.end(), FExplorerMenuParent), children.end());
        for (const auto& child : children)
          if (child) removeFrom(*child);
      };
      removeFrom(*FHost->NTA->MainMenu->Items);
    }
  }
  FExplorerMenuItem.reset();
  FExplorerMenuParent.reset();
  if (FExplorerAction && FHost->NTA) FHost->NTA->ActionList.Remove(FExplorerAction);
  FExplorerAction.reset();
}

QDialog* TVindraRegistration::NewVindraWindow(QWidget* AParent) const {
  auto* form =
      new QDialog(AParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Whoever looks at the window must see when the menu and bindings are not their IDE's own.
  const auto environment = platform::Environment::Current();
  form->setWindowTitle(environment && environment->sampleHostStandsIn
                           ? QStringLiteral("Vindra (IDE host: the sample's profile, no --host given)")
                           : QStringLiteral("Vindra"));
  form->setSizeGripEnabled(true);
  auto factory = FServices.NewRepositoryFactory ? FServices.NewRepositoryFactory() : nullptr;
  auto shortCuts = FServices.ShortCutRepository ? FServices.ShortCutRepository() : nullptr;
  auto* frame = new TfrmShortCutKeyAllocation(form, factory, shortCuts);
  frame->setObjectName(QStringLiteral("frmShortCutKeyAllocation"));
  const QSize size = frame->size();  // restored from the settings, else the design size
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  // The stored size holds even where the controls would like more room.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  form->resize(size);
  // Centred over the window it belongs to.
  if (AParent) {
    const QRect owner = AParent->window()->frameGeometry();
    form->move(owner.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  return form;
}

void TVindraRegistration::Execute() {
  std::unique_ptr<QDialog> form(NewVindraWindow(QApplication::activeWindow()));
  form->exec();
  // Destroying the form destroys the frame and its views, which store their settings.
}

void TKnownShortcutsRegistration::FrameCreated(ide::TFrame& AFrame) {
  FillOptionsFrame(AFrame, [this](QWidget* AParent) -> QWidget* {
    auto factory = FServices.NewRepositoryFactory ? FServices.NewRepositoryFactory() : nullptr;
    auto shortCuts = FServices.ShortCutRepository ? FServices.ShortCutRepository() : nullptr;
    return new TfrmKnownShortcuts(AParent, factory, shortCuts);
  });
}

void TSearchRegisteredShortcutsRegistration::FrameCreated(ide::TFrame& AFrame) {
  FillOptionsFrame(AFrame, [this](QWidget* AParent) -> QWidget* {
    auto factory = FServices.NewRepositoryFactory ? FServices.NewRepositoryFactory() : nullptr;
    auto shortCuts = FServices.ShortCutRepository ? FServices.ShortCutRepository() : nullptr;
    return new TfrmSearchRegisteredShortcuts(AParent, factory, shortCuts);
  });
}

namespace {

std::unique_ptr<TVindraRegistration> gWizard;

struct TPageRegistration {
  std::shared_ptr<ide::IdeHost> host;
  ide::INTAAddInOptionsPtr page;

  void Unregister() {
    if (page && host && host->EnvironmentOptions) host->EnvironmentOptions->UnregisterAddInOptions(page);
    page.reset();
    host.reset();
  }
};

TPageRegistration gKnownShortcutsPage;
TPageRegistration gSearchRegisteredShortcutsPage;

template <typename TPage>
void RegisterPage(TPageRegistration& ARegistration, std::shared_ptr<ide::IdeHost> AHost, TFrameServices AServices) {
  if (!AHost || !AHost->EnvironmentOptions) return;
  ARegistration.Unregister();
  ARegistration.host = AHost;
  ARegistration.page = std::make_shared<TPage>(std::move(AServices));
  AHost->EnvironmentOptions->RegisterAddInOptions(ARegistration.page);
}

}  // namespace

namespace VindraRegistration {
void Register(std::shared_ptr<ide::IdeHost> AHost, TFrameServices AServices) {
  gWizard.reset();
  gWizard = std::make_unique<TVindraRegistration>(std::move(AHost), std::move(AServices));
}
void Unregister() { gWizard.reset(); }
TVindraRegistration* Wizard() { return gWizard.get(); }
}  // namespace VindraRegistration

namespace KnownShortcutsRegistration {
void Register(std::shared_ptr<ide::IdeHost> AHost, TFrameServices AServices) {
  RegisterPage<TKnownShortcutsRegistration>(gKnownShortcutsPage, std::move(AHost), std::move(AServices));
}
void Unregister() { gKnownShortcutsPage.Unregister(); }
}  // namespace KnownShortcutsRegistration

namespace SearchRegisteredShortcutsRegistration {
void Register(std::shared_ptr<ide::IdeHost> AHost, TFrameServices AServices) {
  RegisterPage<TSearchRegisteredShortcutsRegistration>(gSearchRegisteredShortcutsPage, std::move(AHost),
                                                       std::move(AServices));
}
void Unregister() { gSearchRegisteredShortcutsPage.Unregister(); }
}  // namespace SearchRegisteredShortcutsRegistration

void RegisterPackage(std::shared_ptr<ide::IdeHost> AHost, TFrameServices AServices) {
  VindraRegistration::Register(AHost, AServices);
  KnownShortcutsRegistration::Register(AHost, AServices);
  SearchRegisteredShortcutsRegistration::Register(AHost, AServices);
}

void UnregisterPackage() {
  SearchRegisteredShortcutsRegistration::Unregister();
  KnownShortcutsRegistration::Unregister();
  VindraRegistration::Unregister();
}

}  // namespace quarn::shortcut::frame
