#pragma once
// The IDE as the Tools API shows it to an add-on: each service is a member that is null when the IDE does not
// offer it, so that a test can switch any one off. A default-made host offers every service, all empty.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/ide/KeyboardServices.h"
#include "platform/ide/Menu.h"

namespace quarn::platform::ide {

// IOTAServices: where the IDE keeps its settings below HKEY_CURRENT_USER, without a leading backslash.
struct OTAServices {
  std::string BaseRegistryKey;
};

// One action of the IDE's action list.
struct TAction {
  std::string Name;
  std::string Caption;
  std::string Hint;
  std::string Category;
  TShortCut ShortCut = 0;
  std::function<void()> OnExecute;
};

using TActionPtr = std::shared_ptr<TAction>;

class TActionList {
public:
  void Add(TActionPtr AAction);
  // False when the action is not in the list.
  bool Remove(const TActionPtr& AAction);
  const std::vector<TActionPtr>& Actions() const { return actions_; }

private:
  std::vector<TActionPtr> actions_;
};

// INTAServices: the IDE's main menu and action list.
struct NTAServices {
  TMainMenuPtr MainMenu = std::make_shared<TMainMenu>();
  TActionList ActionList;
};

// One package known to the IDE: its file name (no folder) and whether it is loaded now.
struct TPackageInfo {
  std::string Name;
  bool Loaded = false;
};

// The IDE's package services: the packages in the IDE's order.
class PackageServices {
public:
  int GetPackageCount() const { return static_cast<int>(packages_.size()); }
  // Raises std::out_of_range for an index outside 0 .. count - 1.
  const TPackageInfo& GetPackage(int AIndex) const;
  void AddPackage(TPackageInfo APackage);
  // Removes every package of that name (ASCII letter case ignored); false when there was none.
  bool RemovePackage(const std::string& AName);

private:
  std::vector<TPackageInfo> packages_;
};

// One line an add-on put on the splash screen. The bitmap is named by its resource name.
struct TSplashEntry {
  std::string Caption;
  std::string Bitmap;
  bool IsUnRegistered = false;
  std::string LicenseStatus;
  std::string SKUName;
};

class SplashScreenServices {
public:
  void AddPluginBitmap(const std::string& ACaption, const std::string& ABitmap, bool AIsUnRegistered,
                       const std::string& ALicenseStatus, const std::string& ASKUName);
  const std::vector<TSplashEntry>& Entries() const { return entries_; }

private:
  std::vector<TSplashEntry> entries_;
};

// One add-on entry of the About box.
struct TAboutEntry {
  int Index = 0;
  std::string Title;
  std::string Description;
  std::string Bitmap;
  bool IsUnRegistered = false;
  std::string LicenseStatus;
  std::string SKUName;
  std::string ProductName;
};

class AboutBoxServices {
public:
  // The index the next entry gets; later entries count up from it. Settable, since an IDE may hand out 0.
  explicit AboutBoxServices(int AFirstIndex = 1) : nextIndex_(AFirstIndex) {}
  int AddPluginInfo(const std::string& ATitle, const std::string& ADescription, const std::string& ABitmap,
                    bool AIsUnRegistered, const std::string& ALicenseStatus, const std::string& ASKUName,
                    const std::string& AProductName);
  // False when no entry has that index.
  bool RemovePluginInfo(int AIndex);
  const std::vector<TAboutEntry>& Entries() const { return entries_; }

private:
  int nextIndex_;
  std::vector<TAboutEntry> entries_;
};

// The frame the IDE gives an Options page to fill; a front end derives its own.
class TFrame {
public:
  virtual ~TFrame() = default;
};

// An add-on's page in the IDE's Options dialog.
class INTAAddInOptions {
public:
  virtual ~INTAAddInOptions() = default;
  virtual std::string GetArea() = 0;
  virtual std::string GetCaption() = 0;
  virtual void FrameCreated(TFrame& AFrame) = 0;
  virtual void DialogClosed(bool Accepted) = 0;
  virtual bool ValidateContents() = 0;
  virtual int GetHelpContext() = 0;
  virtual bool IncludeInIDEInsight() = 0;
};

using INTAAddInOptionsPtr = std::shared_ptr<INTAAddInOptions>;

class EnvironmentOptionsServices {
public:
  void RegisterAddInOptions(INTAAddInOptionsPtr AOptions);
  // False when the page was not registered.
  bool UnregisterAddInOptions(const INTAAddInOptionsPtr& AOptions);
  const std::vector<INTAAddInOptionsPtr>& Pages() const { return pages_; }

private:
  std::vector<INTAAddInOptionsPtr> pages_;
};

class IdeHost {
public:
  std::shared_ptr<OTAServices> Services = std::make_shared<OTAServices>();
  std::shared_ptr<NTAServices> NTA = std::make_shared<NTAServices>();
  std::shared_ptr<PackageServices> Packages = std::make_shared<PackageServices>();
  std::shared_ptr<KeyboardServices> Keyboard = std::make_shared<KeyboardServices>();
  std::shared_ptr<SplashScreenServices> SplashScreen = std::make_shared<SplashScreenServices>();
  std::shared_ptr<AboutBoxServices> AboutBox = std::make_shared<AboutBoxServices>();
  std::shared_ptr<EnvironmentOptionsServices> EnvironmentOptions = std::make_shared<EnvironmentOptionsServices>();
};

}  // namespace quarn::platform::ide
