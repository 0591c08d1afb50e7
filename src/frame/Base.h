#pragma once
// The base of every view: keeps the repository factory through which the view reaches the platform, and gives
// each view class a private registry key where its layout survives from one showing to the next.
//
// C++ calls no override from a base constructor or destructor, so the last class of each view calls
// LoadSettings() at the end of its constructor and SaveSettings() at the start of its destructor; the base
// makes both safe to call more than once.
#include <QFrame>

#include <functional>
#include <optional>
#include <string>

#include "factory/IRepository.h"

namespace quarn::shortcut::frame {

class TBaseFrame : public QFrame {
  Q_OBJECT

public:
  // Shows an error that escaped a view's event (the host's error display). The default writes it to stderr.
  using TErrorDisplay = std::function<void(QWidget* AParent, const std::string& AMessage)>;
  static void SetErrorDisplay(TErrorDisplay ADisplay);
  static void ShowError(QWidget* AParent, const std::string& AMessage);

  TBaseFrame(QWidget* AOwner, factory::IRepositoryFactoryPtr ARepositoryFactory);
  ~TBaseFrame() override;

  const factory::IRepositoryFactoryPtr& RepositoryFactory() const { return FRepositoryFactory; }

  // The name of the view class: the last part of its settings key.
  virtual std::string ClassName() const { return "TBaseFrame"; }
  // The settings key below HKEY_CURRENT_USER, or nothing when the IDE services are not available.
  std::optional<std::string> SettingsKey() const;

protected:
  // Given a repository whose current key is the settings key; an override calls the inherited one first.
  virtual void ReadRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {}
  // Given a repository whose current key is the settings key, open for writing.
  virtual void WriteRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {}

  // Reads the stored settings once; a missing key leaves the design layout.
  void LoadSettings();
  // Writes the settings once, creating the key; a failure to open the key is silent.
  void SaveSettings();

  factory::IRepositoryFactoryPtr FRepositoryFactory;

private:
  bool FSettingsLoaded = false;
  bool FSettingsSaved = false;
};

// The key below the IDE's base key under which every view keeps its settings.
inline constexpr const char* kSettingsFolder = "\\quarn.toolsapi\\Shortcuts\\";

}  // namespace quarn::shortcut::frame
