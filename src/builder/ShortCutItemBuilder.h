#pragma once
// The item builder: one builder per item, its three settings (the shortcut, the active condition and the
// parent-active condition) and the evaluation that reads them through the element's repositories.
//
// An element describes one item in one sentence (see IShortCutItemBuilder.h for the stages):
//
//   NewShortCutItemBuilder(shared_from_this())
//       ->WithDetail("Template trigger")
//       ->WithDescription("Configuration: Options -> Code templates")
//       ->WithShortCut(0x0020)
//       ->IsShortCutRegistry()
//       ->WithShortCutRegistryPath("\\Software\\TwoDesk\\Castalia\\Options2014")
//       ->WithShortCutRegistryKey("Code templates:Template trigger")
//       ->WithShortCutRegistryDecoder(shortCutDecoder)
//       ->WithActiveState(true)
//       ->IsActiveRegistry()
//       ->WithActiveRegistryPath("\\Software\\TwoDesk\\Castalia\\Options2014")
//       ->WithActiveRegistryKey("Code templates:Enable code templates")
//       ->WithActiveRegistryDecoder(switchDecoder)
//       ->Build();
//
// The builder holds the element for as long as any stage of the sentence is held; an element must not keep a
// stage in one of its own fields, or element and builder would keep each other alive.
#include <memory>
#include <string>
#include <vector>

#include "builder/IShortCutItemBuilder.h"
#include "core/IShortCutList.h"

namespace quarn::shortcut::builder {

// Where a setting is stored; None: the default given in the sentence is used unchanged.
enum class TFileType { None, Registry, INIFile, XMLFile };

class TShortCutItemBuilder;

// One setting of an item: its default, where it is stored and how the stored value is decoded. A status object
// lives inside its builder and shares the builder's lifetime; its stages are handed out as handles on the
// builder.
template <typename T>
class TBaseStatus : public virtual IBuildShortCut {
public:
  explicit TBaseStatus(TShortCutItemBuilder& AController);
  TBaseStatus(const TBaseStatus&) = delete;
  TBaseStatus& operator=(const TBaseStatus&) = delete;

  // Runs the builder's Build.
  void Build() override;

  T Value() const { return FValue; }
  TFileType FileType() const { return FFileType; }
  const std::string& FileName() const { return FFileName; }
  const std::string& Path() const { return FPath; }
  const std::string& Section() const { return FSection; }
  const std::string& Key() const { return FKey; }
  const TXmlDecoder<T>& XmlDecoder() const { return FXmlDecoder; }
  const TRegistryDecoder<T>& RegistryDecoder() const { return FRegistryDecoder; }
  const TIniDecoder<T>& IniDecoder() const { return FIniDecoder; }

protected:
  // A handle on one of this object's stages that keeps the builder alive.
  template <typename I>
  std::shared_ptr<I> Stage(I* AStage) const;
  TShortCutItemBuilder& Controller() const { return FController; }

  void SetXmlPath(const std::vector<std::string>& APath);
  void SetXmlDecoder(TXmlDecoder<T> ADecoder);
  void SetRegistryDecoder(TRegistryDecoder<T> ADecoder);
  void SetIniDecoder(TIniDecoder<T> ADecoder);

  T FValue{};
  TFileType FFileType = TFileType::None;
  std::string FFileName;
  std::string FPath;
  std::string FSection;
  std::string FKey;
  TXmlDecoder<T> FXmlDecoder;
  TRegistryDecoder<T> FRegistryDecoder;
  TIniDecoder<T> FIniDecoder;

private:
  TShortCutItemBuilder& FController;
};

// The shortcut: the default key and where the current key is stored.
class TShortCutStatus final : public TBaseStatus<TShortCut>,
                              public IBuildPrimaryShortCut,
                              public IBuildShortCutType,
                              public IBuildRegistryShortCutPath,
                              public IBuildRegistryShortCutKey,
                              public IBuildRegistryShortCutDecoder,
                              public IBuildIniShortCutFileName,
                              public IBuildIniShortCutSection,
                              public IBuildIniShortCutKey,
                              public IBuildIniShortCutDecoder,
                              public IBuildXmlShortCutFileName,
                              public IBuildXmlShortCutPath,
                              public IBuildXmlShortCutDecoder {
public:
  using TBaseStatus::TBaseStatus;

  IBuildShortCutTypePtr WithShortCut(TShortCut AShortCut) override;
  IBuildActiveTypePtr WithActiveState(bool AIsActive) override;
  IBuildXmlShortCutFileNamePtr IsShortCutXMLFile() override;
  IBuildIniShortCutFileNamePtr IsShortCutINIFile() override;
  IBuildRegistryShortCutPathPtr IsShortCutRegistry() override;

  IBuildRegistryShortCutKeyPtr WithShortCutRegistryPath(std::string APath) override;
  IBuildRegistryShortCutDecoderPtr WithShortCutRegistryKey(std::string AKey) override;
  IBuildActiveStatePtr WithShortCutRegistryDecoder(TRegistryDecoder<TShortCut> ADecoder) override;
  IBuildIniShortCutSectionPtr WithShortCutIniFileName(std::string AFileName) override;
  IBuildIniShortCutKeyPtr WithShortCutSection(std::string ASection) override;
  IBuildIniShortCutDecoderPtr WithShortCutIniKey(std::string AKey) override;
  IBuildActiveStatePtr WithShortCutIniDecoder(TIniDecoder<TShortCut> ADecoder) override;
  IBuildXmlShortCutPathPtr WithXmlShortCutFileName(std::string AFileName) override;
  IBuildXmlShortCutDecoderPtr WithShortCutXmlPath(const std::vector<std::string>& APath) override;
  IBuildActiveStatePtr WithShortCutXmlDecoder(TXmlDecoder<TShortCut> ADecoder) override;

  // The active condition's stage (created on first use).
  IBuildActiveStatePtr BuildActiveState() const;
};

// The active condition: whether the command itself is switched on.
class TPrimaryActive final : public TBaseStatus<bool>,
                             public IBuildActiveState,
                             public IBuildActiveType,
                             public IBuildRegistryActivePath,
                             public IBuildRegistryActiveKey,
                             public IBuildRegistryActiveDecoder,
                             public IBuildIniActiveFileName,
                             public IBuildIniActiveSection,
                             public IBuildIniActiveKey,
                             public IBuildIniActiveDecoder,
                             public IBuildXmlActiveFileName,
                             public IBuildXmlActivePath,
                             public IBuildXmlActiveDecoder {
public:
  using TBaseStatus::TBaseStatus;

  IBuildActiveTypePtr WithActiveState(bool AIsActive) override;
  IBuildXmlActiveFileNamePtr IsActiveXMLFile() override;
  IBuildIniActiveFileNamePtr IsActiveINIFile() override;
  IBuildRegistryActivePathPtr IsActiveRegistry() override;

  IBuildRegistryActiveKeyPtr WithActiveRegistryPath(std::string APath) override;
  IBuildRegistryActiveDecoderPtr WithActiveRegistryKey(std::string AKey) override;
  IBuildParentActiveStatePtr WithActiveRegistryDecoder(TRegistryDecoder<bool> ADecoder) override;
  IBuildIniActiveSectionPtr WithActiveIniFileName(std::string AFileName) override;
  IBuildIniActiveKeyPtr WithActiveSection(std::string ASection) override;
  IBuildIniActiveDecoderPtr WithActiveIniKey(std::string AKey) override;
  IBuildParentActiveStatePtr WithActiveIniDecoder(TIniDecoder<bool> ADecoder) override;
  IBuildXmlActivePathPtr WithXmlActiveFileName(std::string AFileName) override;
  IBuildXmlActiveDecoderPtr WithActiveXmlPath(const std::vector<std::string>& APath) override;
  IBuildParentActiveStatePtr WithActiveXmlDecoder(TXmlDecoder<bool> ADecoder) override;

  // The parent-active condition's stage (created on first use).
  IBuildParentActiveStatePtr BuildParentState() const;
};

// The parent-active condition: whether the feature the command belongs to is switched on.
class TParentActive final : public TBaseStatus<bool>,
                            public IBuildParentActiveState,
                            public IBuildParentActiveType,
                            public IBuildRegistryParentActivePath,
                            public IBuildRegistryParentActiveKey,
                            public IBuildRegistryParentActiveDecoder,
                            public IBuildIniParentActiveFileName,
                            public IBuildIniParentActiveSection,
                            public IBuildIniParentActiveKey,
                            public IBuildIniParentActiveDecoder,
                            public IBuildXmlParentActiveFileName,
                            public IBuildXmlParentActivePath,
                            public IBuildXmlParentActiveDecoder {
public:
  using TBaseStatus::TBaseStatus;

  IBuildParentActiveTypePtr WithParentActiveState(bool AIsActive) override;
  IBuildXmlParentActiveFileNamePtr IsParentActiveXMLFile() override;
  IBuildIniParentActiveFileNamePtr IsParentActiveINIFile() override;
  IBuildRegistryParentActivePathPtr IsParentActiveRegistry() override;

  IBuildRegistryParentActiveKeyPtr WithParentActiveRegistryPath(std::string APath) override;
  IBuildRegistryParentActiveDecoderPtr WithParentActiveRegistryKey(std::string AKey) override;
  IBuildShortCutPtr WithParentActiveRegistryDecoder(TRegistryDecoder<bool> ADecoder) override;
  IBuildIniParentActiveSectionPtr WithParentActiveIniFileName(std::string AFileName) override;
  IBuildIniParentActiveKeyPtr WithParentActiveSection(std::string ASection) override;
  IBuildIniParentActiveDecoderPtr WithParentActiveIniKey(std::string AKey) override;
  IBuildShortCutPtr WithParentActiveIniDecoder(TIniDecoder<bool> ADecoder) override;
  IBuildXmlParentActivePathPtr WithXmlParentActiveFileName(std::string AFileName) override;
  IBuildXmlParentActiveDecoderPtr WithParentActiveXmlPath(const std::vector<std::string>& APath) override;
  IBuildShortCutPtr WithParentActiveXmlDecoder(TXmlDecoder<bool> ADecoder) override;
};

class TShortCutItemBuilder final : public IShortCutItemBuilder,
                                   public IBuildDescription,
                                   public virtual IBuildShortCut,
                                   public std::enable_shared_from_this<TShortCutItemBuilder> {
  // Only NewShortCutItemBuilder makes builders: their stages are handles on a shared builder.
  struct TToken {
    explicit TToken() = default;
  };

public:
  TShortCutItemBuilder(TToken, core::IShortCutListPtr AShortCutList);
  ~TShortCutItemBuilder() override;
  TShortCutItemBuilder(const TShortCutItemBuilder&) = delete;
  TShortCutItemBuilder& operator=(const TShortCutItemBuilder&) = delete;

  IBuildDescriptionPtr WithDetail(std::string ADetail) override;
  IBuildShortCutTypePtr WithShortCut(TShortCut AShortCut) override;
  IBuildPrimaryShortCutPtr WithDescription(std::string ADescription) override;
  // Reads the conditions and then the key, and offers the item to the element (see the .cpp).
  void Build() override;

  // Each getter creates its status object on the first call; later calls give the same one.
  IBuildPrimaryShortCutPtr GetPrimaryShortCutBuilder();
  IBuildActiveStatePtr GetBuildActiveState();
  IBuildParentActiveStatePtr GetBuildParentActiveState();

  const core::IShortCutListPtr& ShortCutList() const { return FShortCutList; }
  const std::string& Detail() const { return FDetail; }
  const std::string& Description() const { return FDescription; }
  // The status objects; nullptr until the sentence has reached them.
  const TShortCutStatus* ShortCutStatus() const { return FShortCut.get(); }
  const TPrimaryActive* ActiveStatus() const { return FActive.get(); }
  const TParentActive* ParentActiveStatus() const { return FParentActive.get(); }

private:
  friend IShortCutItemBuilderPtr NewShortCutItemBuilder(const core::IShortCutListPtr& AShortCutList);

  TShortCutStatus& ShortCut();
  TPrimaryActive& Active();
  TParentActive& ParentActive();

  core::IShortCutListPtr FShortCutList;
  std::string FDetail;
  std::string FDescription;
  std::unique_ptr<TShortCutStatus> FShortCut;
  std::unique_ptr<TPrimaryActive> FActive;
  std::unique_ptr<TParentActive> FParentActive;
};

// A new builder for one item of the element, which receives the item and lends its repositories. An element
// derived from core::TShortCutList passes shared_from_this(). Raises std::invalid_argument for no element.
IShortCutItemBuilderPtr NewShortCutItemBuilder(const core::IShortCutListPtr& AShortCutList);

}  // namespace quarn::shortcut::builder
