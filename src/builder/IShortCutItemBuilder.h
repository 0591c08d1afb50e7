#pragma once
// The stages of the item builder's sentence and the decoder types its storage steps take.
//
// Every step returns a narrow stage that offers only the steps allowed next, so a sentence that skips a step,
// names a key before its path or names a parent condition before the active condition's storage does not
// compile. A stage handle is a std::shared_ptr sharing the one builder's control block: whichever stage an
// element holds keeps the whole builder (and its reference to the element) alive, and a sentence written as
// one expression lives exactly as long as that expression.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "repository/IIniFile.h"
#include "repository/INodeXml.h"
#include "repository/IRegistry.h"

namespace quarn::shortcut::builder {

using platform::TShortCut;

// Decoders turn one stored value into the setting's value; each is called only when its value is present.
// Registry: the key is open and the value exists.
template <typename T>
using TRegistryDecoder =
    std::function<T(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AValueName)>;
// INI: the file is loaded and the section holds the key.
template <typename T>
using TIniDecoder = std::function<T(const repository::IIniFileRepositoryPtr& AIniFile, const std::string& ASection,
                                    const std::string& AKey)>;
// XML: the document is active and the node at the path exists.
template <typename T>
using TXmlDecoder = std::function<T(const repository::INodeXmlPtr& ANode)>;

class IShortCutItemBuilder;
class IBuildPrimaryShortCut;
class IBuildDescription;
class IBuildShortCut;
class IBuildActiveState;
class IBuildShortCutType;
class IBuildActiveType;
class IBuildParentActiveState;
class IBuildParentActiveType;

class IBuildRegistryShortCutPath;
class IBuildRegistryShortCutKey;
class IBuildRegistryShortCutDecoder;
class IBuildIniShortCutFileName;
class IBuildIniShortCutSection;
class IBuildIniShortCutKey;
class IBuildIniShortCutDecoder;
class IBuildXmlShortCutFileName;
class IBuildXmlShortCutPath;
class IBuildXmlShortCutDecoder;

class IBuildRegistryActivePath;
class IBuildRegistryActiveKey;
class IBuildRegistryActiveDecoder;
class IBuildIniActiveFileName;
class IBuildIniActiveSection;
class IBuildIniActiveKey;
class IBuildIniActiveDecoder;
class IBuildXmlActiveFileName;
class IBuildXmlActivePath;
class IBuildXmlActiveDecoder;

class IBuildRegistryParentActivePath;
class IBuildRegistryParentActiveKey;
class IBuildRegistryParentActiveDecoder;
class IBuildIniParentActiveFileName;
class IBuildIniParentActiveSection;
class IBuildIniParentActiveKey;
class IBuildIniParentActiveDecoder;
class IBuildXmlParentActiveFileName;
class IBuildXmlParentActivePath;
class IBuildXmlParentActiveDecoder;

using IShortCutItemBuilderPtr = std::shared_ptr<IShortCutItemBuilder>;
using IBuildPrimaryShortCutPtr = std::shared_ptr<IBuildPrimaryShortCut>;
using IBuildDescriptionPtr = std::shared_ptr<IBuildDescription>;
using IBuildShortCutPtr = std::shared_ptr<IBuildShortCut>;
using IBuildActiveStatePtr = std::shared_ptr<IBuildActiveState>;
using IBuildShortCutTypePtr = std::shared_ptr<IBuildShortCutType>;
using IBuildActiveTypePtr = std::shared_ptr<IBuildActiveType>;
using IBuildParentActiveStatePtr = std::shared_ptr<IBuildParentActiveState>;
using IBuildParentActiveTypePtr = std::shared_ptr<IBuildParentActiveType>;

using IBuildRegistryShortCutPathPtr = std::shared_ptr<IBuildRegistryShortCutPath>;
using IBuildRegistryShortCutKeyPtr = std::shared_ptr<IBuildRegistryShortCutKey>;
using IBuildRegistryShortCutDecoderPtr = std::shared_ptr<IBuildRegistryShortCutDecoder>;
using IBuildIniShortCutFileNamePtr = std::shared_ptr<IBuildIniShortCutFileName>;
using IBuildIniShortCutSectionPtr = std::shared_ptr<IBuildIniShortCutSection>;
using IBuildIniShortCutKeyPtr = std::shared_ptr<IBuildIniShortCutKey>;
using IBuildIniShortCutDecoderPtr = std::shared_ptr<IBuildIniShortCutDecoder>;
using IBuildXmlShortCutFileNamePtr = std::shared_ptr<IBuildXmlShortCutFileName>;
using IBuildXmlShortCutPathPtr = std::shared_ptr<IBuildXmlShortCutPath>;
using IBuildXmlShortCutDecoderPtr = std::shared_ptr<IBuildXmlShortCutDecoder>;

using IBuildRegistryActivePathPtr = std::shared_ptr<IBuildRegistryActivePath>;
using IBuildRegistryActiveKeyPtr = std::shared_ptr<IBuildRegistryActiveKey>;
using IBuildRegistryActiveDecoderPtr = std::shared_ptr<IBuildRegistryActiveDecoder>;
using IBuildIniActiveFileNamePtr = std::shared_ptr<IBuildIniActiveFileName>;
using IBuildIniActiveSectionPtr = std::shared_ptr<IBuildIniActiveSection>;
using IBuildIniActiveKeyPtr = std::shared_ptr<IBuildIniActiveKey>;
using IBuildIniActiveDecoderPtr = std::shared_ptr<IBuildIniActiveDecoder>;
using IBuildXmlActiveFileNamePtr = std::shared_ptr<IBuildXmlActiveFileName>;
using IBuildXmlActivePathPtr = std::shared_ptr<IBuildXmlActivePath>;
using IBuildXmlActiveDecoderPtr = std::shared_ptr<IBuildXmlActiveDecoder>;

using IBuildRegistryParentActivePathPtr = std::shared_ptr<IBuildRegistryParentActivePath>;
using IBuildRegistryParentActiveKeyPtr = std::shared_ptr<IBuildRegistryParentActiveKey>;
using IBuildRegistryParentActiveDecoderPtr = std::shared_ptr<IBuildRegistryParentActiveDecoder>;
using IBuildIniParentActiveFileNamePtr = std::shared_ptr<IBuildIniParentActiveFileName>;
using IBuildIniParentActiveSectionPtr = std::shared_ptr<IBuildIniParentActiveSection>;
using IBuildIniParentActiveKeyPtr = std::shared_ptr<IBuildIniParentActiveKey>;
using IBuildIniParentActiveDecoderPtr = std::shared_ptr<IBuildIniParentActiveDecoder>;
using IBuildXmlParentActiveFileNamePtr = std::shared_ptr<IBuildXmlParentActiveFileName>;
using IBuildXmlParentActivePathPtr = std::shared_ptr<IBuildXmlParentActivePath>;
using IBuildXmlParentActiveDecoderPtr = std::shared_ptr<IBuildXmlParentActiveDecoder>;

// ---- Main stages -------------------------------------------------------------------------------------------

class IShortCutItemBuilder {
public:
  virtual ~IShortCutItemBuilder() = default;
  virtual IBuildDescriptionPtr WithDetail(std::string ADetail) = 0;
};

class IBuildPrimaryShortCut {
public:
  virtual ~IBuildPrimaryShortCut() = default;
  // The default key; 0 when the item is to exist only if the expert stores a key.
  virtual IBuildShortCutTypePtr WithShortCut(TShortCut AShortCut) = 0;
};

class IBuildDescription : public IBuildPrimaryShortCut {
public:
  virtual IBuildPrimaryShortCutPtr WithDescription(std::string ADescription) = 0;
};

// Virtually inherited: a status object carries it once, however many of its stages derive from it.
class IBuildShortCut {
public:
  virtual ~IBuildShortCut() = default;
  // Reads what the sentence points to and hands the finished item to the element.
  virtual void Build() = 0;
};

class IBuildActiveState : public virtual IBuildShortCut {
public:
  virtual IBuildActiveTypePtr WithActiveState(bool AIsActive) = 0;
};

class IBuildShortCutType : public IBuildActiveState {
public:
  virtual IBuildXmlShortCutFileNamePtr IsShortCutXMLFile() = 0;
  virtual IBuildIniShortCutFileNamePtr IsShortCutINIFile() = 0;
  virtual IBuildRegistryShortCutPathPtr IsShortCutRegistry() = 0;
};

// Once a default for the active condition is given, a storage must be named: nothing else is offered.
class IBuildActiveType {
public:
  virtual ~IBuildActiveType() = default;
  virtual IBuildXmlActiveFileNamePtr IsActiveXMLFile() = 0;
  virtual IBuildIniActiveFileNamePtr IsActiveINIFile() = 0;
  virtual IBuildRegistryActivePathPtr IsActiveRegistry() = 0;
};

class IBuildParentActiveState : public virtual IBuildShortCut {
public:
  virtual IBuildParentActiveTypePtr WithParentActiveState(bool AIsActive) = 0;
};

class IBuildParentActiveType {
public:
  virtual ~IBuildParentActiveType() = default;
  virtual IBuildXmlParentActiveFileNamePtr IsParentActiveXMLFile() = 0;
  virtual IBuildIniParentActiveFileNamePtr IsParentActiveINIFile() = 0;
  virtual IBuildRegistryParentActivePathPtr IsParentActiveRegistry() = 0;
};

// ---- Shortcut storage: each branch ends in the active condition's stage ---------------------------------------

class IBuildRegistryShortCutPath {
public:
  virtual ~IBuildRegistryShortCutPath() = default;
  // The key path, usually absolute ("\Software\...").
  virtual IBuildRegistryShortCutKeyPtr WithShortCutRegistryPath(std::string APath) = 0;
};

class IBuildRegistryShortCutKey {
public:
  virtual ~IBuildRegistryShortCutKey() = default;
  // The value name within the key.
  virtual IBuildRegistryShortCutDecoderPtr WithShortCutRegistryKey(std::string AKey) = 0;
};

class IBuildRegistryShortCutDecoder {
public:
  virtual ~IBuildRegistryShortCutDecoder() = default;
  virtual IBuildActiveStatePtr WithShortCutRegistryDecoder(TRegistryDecoder<TShortCut> ADecoder) = 0;
};

class IBuildIniShortCutFileName {
public:
  virtual ~IBuildIniShortCutFileName() = default;
  virtual IBuildIniShortCutSectionPtr WithShortCutIniFileName(std::string AFileName) = 0;
};

class IBuildIniShortCutSection {
public:
  virtual ~IBuildIniShortCutSection() = default;
  virtual IBuildIniShortCutKeyPtr WithShortCutSection(std::string ASection) = 0;
};

class IBuildIniShortCutKey {
public:
  virtual ~IBuildIniShortCutKey() = default;
  virtual IBuildIniShortCutDecoderPtr WithShortCutIniKey(std::string AKey) = 0;
};

class IBuildIniShortCutDecoder {
public:
  virtual ~IBuildIniShortCutDecoder() = default;
  virtual IBuildActiveStatePtr WithShortCutIniDecoder(TIniDecoder<TShortCut> ADecoder) = 0;
};

class IBuildXmlShortCutFileName {
public:
  virtual ~IBuildXmlShortCutFileName() = default;
  virtual IBuildXmlShortCutPathPtr WithXmlShortCutFileName(std::string AFileName) = 0;
};

class IBuildXmlShortCutPath {
public:
  virtual ~IBuildXmlShortCutPath() = default;
  // Node names from the root element down: {"Root", "Options", "HotKey"}.
  virtual IBuildXmlShortCutDecoderPtr WithShortCutXmlPath(const std::vector<std::string>& APath) = 0;
};

class IBuildXmlShortCutDecoder {
public:
  virtual ~IBuildXmlShortCutDecoder() = default;
  virtual IBuildActiveStatePtr WithShortCutXmlDecoder(TXmlDecoder<TShortCut> ADecoder) = 0;
};

// ---- Active storage: each branch ends in the parent-active condition's stage -----------------------------------

class IBuildRegistryActivePath {
public:
  virtual ~IBuildRegistryActivePath() = default;
  virtual IBuildRegistryActiveKeyPtr WithActiveRegistryPath(std::string APath) = 0;
};

class IBuildRegistryActiveKey {
public:
  virtual ~IBuildRegistryActiveKey() = default;
  virtual IBuildRegistryActiveDecoderPtr WithActiveRegistryKey(std::string AKey) = 0;
};

class IBuildRegistryActiveDecoder {
public:
  virtual ~IBuildRegistryActiveDecoder() = default;
  virtual IBuildParentActiveStatePtr WithActiveRegistryDecoder(TRegistryDecoder<bool> ADecoder) = 0;
};

class IBuildIniActiveFileName {
public:
  virtual ~IBuildIniActiveFileName() = default;
  virtual IBuildIniActiveSectionPtr WithActiveIniFileName(std::string AFileName) = 0;
};

class IBuildIniActiveSection {
public:
  virtual ~IBuildIniActiveSection() = default;
  virtual IBuildIniActiveKeyPtr WithActiveSection(std::string ASection) = 0;
};

class IBuildIniActiveKey {
public:
  virtual ~IBuildIniActiveKey() = default;
  virtual IBuildIniActiveDecoderPtr WithActiveIniKey(std::string AKey) = 0;
};

class IBuildIniActiveDecoder {
public:
  virtual ~IBuildIniActiveDecoder() = default;
  virtual IBuildParentActiveStatePtr WithActiveIniDecoder(TIniDecoder<bool> ADecoder) = 0;
};

class IBuildXmlActiveFileName {
public:
  virtual ~IBuildXmlActiveFileName() = default;
  virtual IBuildXmlActivePathPtr WithXmlActiveFileName(std::string AFileName) = 0;
};

class IBuildXmlActivePath {
public:
  virtual ~IBuildXmlActivePath() = default;
  virtual IBuildXmlActiveDecoderPtr WithActiveXmlPath(const std::vector<std::string>& APath) = 0;
};

class IBuildXmlActiveDecoder {
public:
  virtual ~IBuildXmlActiveDecoder() = default;
  virtual IBuildParentActiveStatePtr WithActiveXmlDecoder(TXmlDecoder<bool> ADecoder) = 0;
};

// ---- Parent-active storage: each branch ends in Build -----------------------------------------------------------

class IBuildRegistryParentActivePath {
public:
  virtual ~IBuildRegistryParentActivePath() = default;
  virtual IBuildRegistryParentActiveKeyPtr WithParentActiveRegistryPath(std::string APath) = 0;
};

class IBuildRegistryParentActiveKey {
public:
  virtual ~IBuildRegistryParentActiveKey() = default;
  virtual IBuildRegistryParentActiveDecoderPtr WithParentActiveRegistryKey(std::string AKey) = 0;
};

class IBuildRegistryParentActiveDecoder {
public:
  virtual ~IBuildRegistryParentActiveDecoder() = default;
  virtual IBuildShortCutPtr WithParentActiveRegistryDecoder(TRegistryDecoder<bool> ADecoder) = 0;
};

class IBuildIniParentActiveFileName {
public:
  virtual ~IBuildIniParentActiveFileName() = default;
  virtual IBuildIniParentActiveSectionPtr WithParentActiveIniFileName(std::string AFileName) = 0;
};

class IBuildIniParentActiveSection {
public:
  virtual ~IBuildIniParentActiveSection() = default;
  virtual IBuildIniParentActiveKeyPtr WithParentActiveSection(std::string ASection) = 0;
};

class IBuildIniParentActiveKey {
public:
  virtual ~IBuildIniParentActiveKey() = default;
  virtual IBuildIniParentActiveDecoderPtr WithParentActiveIniKey(std::string AKey) = 0;
};

class IBuildIniParentActiveDecoder {
public:
  virtual ~IBuildIniParentActiveDecoder() = default;
  virtual IBuildShortCutPtr WithParentActiveIniDecoder(TIniDecoder<bool> ADecoder) = 0;
};

class IBuildXmlParentActiveFileName {
public:
  virtual ~IBuildXmlParentActiveFileName() = default;
  virtual IBuildXmlParentActivePathPtr WithXmlParentActiveFileName(std::string AFileName) = 0;
};

class IBuildXmlParentActivePath {
public:
  virtual ~IBuildXmlParentActivePath() = default;
  virtual IBuildXmlParentActiveDecoderPtr WithParentActiveXmlPath(const std::vector<std::string>& APath) = 0;
};

class IBuildXmlParentActiveDecoder {
public:
  virtual ~IBuildXmlParentActiveDecoder() = default;
  virtual IBuildShortCutPtr WithParentActiveXmlDecoder(TXmlDecoder<bool> ADecoder) = 0;
};

}  // namespace quarn::shortcut::builder
