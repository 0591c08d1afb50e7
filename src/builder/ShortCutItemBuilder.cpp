/*
 * Collects a shortcut definition step by step and, on Build, turns it into an item for the
 * element's list. The builder owns up to three status objects: one for the key, one for the
 * command's own condition and one for the parent's. Each holds a default and, if the sentence
 * names one, a storage place with its decoder. The steps only fill in fields and return the next
 * stage, so no storage is read before Build, which tests the conditions, then reads the key and
 * adds the item. The statuses refer back to the builder without owning it, so a shared_ptr must
 * hold the builder.
 */
#include "builder/ShortCutItemBuilder.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "core/ShortCutItem.h"
#include "platform/ScopeExit.h"
#include "platform/files/RegularFile.h"

namespace quarn::shortcut::builder {

namespace {

// Names followed by "/" each, the last included: {A, B, C} gives "A/B/C/"; no names give "".
std::string JoinXmlPath(const std::vector<std::string>& APath) {
  std::string path;
  for (const auto& name : APath) {
    // Names must not contain a slash themselves: {"A/B"} gives "A/B/", which FindXmlNode walks as
    // the two nodes A and B.
    path += name;
    path += '/';
  }
  return path;
}

// An empty decoder would only fail once a value is found, possibly never in a test environment; report it
// where the sentence is written.
template <typename TDecoder>
void RequireDecoder(const TDecoder& ADecoder, const char* AStep) {
  if (!ADecoder) throw std::invalid_argument(std::string(AStep) + ": no decoder given");
}

// A repository the element does not supply raises an error, unlike a missing file, key or node,
// which the readers report as an empty optional so that the default applies.
template <typename TRepository>
TRepository Require(TRepository ARepository, const char* AKind) {
  if (!ARepository) throw std::logic_error(std::string("the element gave no ") + AKind + " repository");
  return ARepository;
}

}  // namespace

// ---- TBaseStatus ---------------------------------------------------------------------------------------------

template <typename T>
TBaseStatus<T>::TBaseStatus(TShortCutItemBuilder& AController) : FController(AController) {}

// Whichever status a handle points into, its Build ends in the one builder, which evaluates all
// the statuses together.
template <typename T>
void TBaseStatus<T>::Build() {
  FController.Build();
}

// Works only while a shared_ptr owns the builder; otherwise shared_from_this throws
// std::bad_weak_ptr. The status itself has no reference count: it lives inside the builder, and
// the handle keeps that alive.
template <typename T>
template <typename I>
std::shared_ptr<I> TBaseStatus<T>::Stage(I* AStage) const {
  // Aliasing: the handle points at this object's stage but owns the builder.
  return std::shared_ptr<I>(FController.shared_from_this(), AStage);
}

// FPath serves two storages: the joined node names for XML, the key path for the registry.
// FFileType decides which reader interprets it.
template <typename T>
void TBaseStatus<T>::SetXmlPath(const std::vector<std::string>& APath) {
  FPath = JoinXmlPath(APath);
}

template <typename T>
void TBaseStatus<T>::SetXmlDecoder(TXmlDecoder<T> ADecoder) {
  // Checked before the move, so a refused decoder leaves the status as it was.
  RequireDecoder(ADecoder, "XML decoder");
  FXmlDecoder = std::move(ADecoder);
}

template <typename T>
void TBaseStatus<T>::SetRegistryDecoder(TRegistryDecoder<T> ADecoder) {
  RequireDecoder(ADecoder, "registry decoder");
  FRegistryDecoder = std::move(ADecoder);
}

template <typename T>
void TBaseStatus<T>::SetIniDecoder(TIniDecoder<T> ADecoder) {
  RequireDecoder(ADecoder, "INI decoder");
  FIniDecoder = std::move(ADecoder);
}

// The member templates are defined in this source file, so other files can link only against the
// value types instantiated here. A setting of another type needs its own line.
template class TBaseStatus<TShortCut>;
template class TBaseStatus<bool>;

// ---- TShortCutStatus -----------------------------------------------------------------------------------------

IBuildShortCutTypePtr TShortCutStatus::WithShortCut(TShortCut AShortCut) {
  // The default, which Evaluate falls back on when no storage is named or the named one lacks the
  // value.
  FValue = AShortCut;
  return Stage<IBuildShortCutType>(this);
}

// Reached when the sentence goes from the default key straight to the condition. The file type of
// this status stays None, so Build takes the default key without reading any storage.
IBuildActiveTypePtr TShortCutStatus::WithActiveState(bool AIsActive) {
  return BuildActiveState()->WithActiveState(AIsActive);
}

IBuildXmlShortCutFileNamePtr TShortCutStatus::IsShortCutXMLFile() {
  // Selects the reader Evaluate will use. The stages from here to the decoder offer no Build, so a
  // sentence cannot finish with a storage chosen but its location or decoder left out.
  FFileType = TFileType::XMLFile;
  return Stage<IBuildXmlShortCutFileName>(this);
}

IBuildIniShortCutFileNamePtr TShortCutStatus::IsShortCutINIFile() {
  FFileType = TFileType::INIFile;
  return Stage<IBuildIniShortCutFileName>(this);
}

IBuildRegistryShortCutPathPtr TShortCutStatus::IsShortCutRegistry() {
  FFileType = TFileType::Registry;
  return Stage<IBuildRegistryShortCutPath>(this);
}

IBuildRegistryShortCutKeyPtr TShortCutStatus::WithShortCutRegistryPath(std::string APath) {
  FPath = std::move(APath);
  return Stage<IBuildRegistryShortCutKey>(this);
}

IBuildRegistryShortCutDecoderPtr TShortCutStatus::WithShortCutRegistryKey(std::string AKey) {
  // FKey holds the value name for the registry and the key within the section for INI; XML needs
  // none, since its path leads to the node.
  FKey = std::move(AKey);
  return Stage<IBuildRegistryShortCutDecoder>(this);
}

IBuildActiveStatePtr TShortCutStatus::WithShortCutRegistryDecoder(TRegistryDecoder<TShortCut> ADecoder) {
  SetRegistryDecoder(std::move(ADecoder));
  // The branch leaves this status here: the handle returned points into the builder's
  // TPrimaryActive, and later steps no longer touch the key's fields.
  return BuildActiveState();
}

IBuildIniShortCutSectionPtr TShortCutStatus::WithShortCutIniFileName(std::string AFileName) {
  FFileName = std::move(AFileName);
  return Stage<IBuildIniShortCutSection>(this);
}

IBuildIniShortCutKeyPtr TShortCutStatus::WithShortCutSection(std::string ASection) {
  FSection = std::move(ASection);
  return Stage<IBuildIniShortCutKey>(this);
}

IBuildIniShortCutDecoderPtr TShortCutStatus::WithShortCutIniKey(std::string AKey) {
  FKey = std::move(AKey);
  return Stage<IBuildIniShortCutDecoder>(this);
}

IBuildActiveStatePtr TShortCutStatus::WithShortCutIniDecoder(TIniDecoder<TShortCut> ADecoder) {
  SetIniDecoder(std::move(ADecoder));
  // Build can be called on the stage returned here, so naming an active condition stays optional.
  return BuildActiveState();
}

IBuildXmlShortCutPathPtr TShortCutStatus::WithXmlShortCutFileName(std::string AFileName) {
  FFileName = std::move(AFileName);
  return Stage<IBuildXmlShortCutPath>(this);
}

IBuildXmlShortCutDecoderPtr TShortCutStatus::WithShortCutXmlPath(const std::vector<std::string>& APath) {
  SetXmlPath(APath);
  return Stage<IBuildXmlShortCutDecoder>(this);
}

IBuildActiveStatePtr TShortCutStatus::WithShortCutXmlDecoder(TXmlDecoder<TShortCut> ADecoder) {
  SetXmlDecoder(std::move(ADecoder));
  return BuildActiveState();
}

// Const for this status, though the call may create the builder's TPrimaryActive. That object then
// exists even if the sentence goes straight on to Build, with its file type still None.
IBuildActiveStatePtr TShortCutStatus::BuildActiveState() const { return Controller().GetBuildActiveState(); }

// ---- TPrimaryActive ------------------------------------------------------------------------------------------

IBuildActiveTypePtr TPrimaryActive::WithActiveState(bool AIsActive) {
  // Counts only together with a storage. With true, a value missing from the storage lets the item
  // through; with false, the item appears only if the storage holds a value that decodes to true.
  FValue = AIsActive;
  return Stage<IBuildActiveType>(this);
}

IBuildXmlActiveFileNamePtr TPrimaryActive::IsActiveXMLFile() {
  FFileType = TFileType::XMLFile;
  return Stage<IBuildXmlActiveFileName>(this);
}

IBuildIniActiveFileNamePtr TPrimaryActive::IsActiveINIFile() {
  FFileType = TFileType::INIFile;
  return Stage<IBuildIniActiveFileName>(this);
}

IBuildRegistryActivePathPtr TPrimaryActive::IsActiveRegistry() {
  FFileType = TFileType::Registry;
  return Stage<IBuildRegistryActivePath>(this);
}

IBuildRegistryActiveKeyPtr TPrimaryActive::WithActiveRegistryPath(std::string APath) {
  FPath = std::move(APath);
  return Stage<IBuildRegistryActiveKey>(this);
}

IBuildRegistryActiveDecoderPtr TPrimaryActive::WithActiveRegistryKey(std::string AKey) {
  FKey = std::move(AKey);
  return Stage<IBuildRegistryActiveDecoder>(this);
}

IBuildParentActiveStatePtr TPrimaryActive::WithActiveRegistryDecoder(TRegistryDecoder<bool> ADecoder) {
  SetRegistryDecoder(std::move(ADecoder));
  // From here the sentence may end with Build or go on to the parent's condition.
  return BuildParentState();
}

IBuildIniActiveSectionPtr TPrimaryActive::WithActiveIniFileName(std::string AFileName) {
  FFileName = std::move(AFileName);
  return Stage<IBuildIniActiveSection>(this);
}

IBuildIniActiveKeyPtr TPrimaryActive::WithActiveSection(std::string ASection) {
  FSection = std::move(ASection);
  return Stage<IBuildIniActiveKey>(this);
}

IBuildIniActiveDecoderPtr TPrimaryActive::WithActiveIniKey(std::string AKey) {
  FKey = std::move(AKey);
  return Stage<IBuildIniActiveDecoder>(this);
}

IBuildParentActiveStatePtr TPrimaryActive::WithActiveIniDecoder(TIniDecoder<bool> ADecoder) {
  SetIniDecoder(std::move(ADecoder));
  return BuildParentState();
}

IBuildXmlActivePathPtr TPrimaryActive::WithXmlActiveFileName(std::string AFileName) {
  FFileName = std::move(AFileName);
  return Stage<IBuildXmlActivePath>(this);
}

IBuildXmlActiveDecoderPtr TPrimaryActive::WithActiveXmlPath(const std::vector<std::string>& APath) {
  SetXmlPath(APath);
  return Stage<IBuildXmlActiveDecoder>(this);
}

IBuildParentActiveStatePtr TPrimaryActive::WithActiveXmlDecoder(TXmlDecoder<bool> ADecoder) {
  SetXmlDecoder(std::move(ADecoder));
  return BuildParentState();
}

// Creates the parent's status on first use, so a sentence that names no storage for the active
// condition leaves FParentActive null.
IBuildParentActiveStatePtr TPrimaryActive::BuildParentState() const { return Controller().GetBuildParentActiveState(); }

// ---- TParentActive -------------------------------------------------------------------------------------------

IBuildParentActiveTypePtr TParentActive::WithParentActiveState(bool AIsActive) {
  // Used like the default of the command's own condition, but Build looks at it only after that
  // condition has held.
  FValue = AIsActive;
  return Stage<IBuildParentActiveType>(this);
}

IBuildXmlParentActiveFileNamePtr TParentActive::IsParentActiveXMLFile() {
  FFileType = TFileType::XMLFile;
  return Stage<IBuildXmlParentActiveFileName>(this);
}

IBuildIniParentActiveFileNamePtr TParentActive::IsParentActiveINIFile() {
  FFileType = TFileType::INIFile;
  return Stage<IBuildIniParentActiveFileName>(this);
}

IBuildRegistryParentActivePathPtr TParentActive::IsParentActiveRegistry() {
  FFileType = TFileType::Registry;
  return Stage<IBuildRegistryParentActivePath>(this);
}

IBuildRegistryParentActiveKeyPtr TParentActive::WithParentActiveRegistryPath(std::string APath) {
  FPath = std::move(APath);
  return Stage<IBuildRegistryParentActiveKey>(this);
}

IBuildRegistryParentActiveDecoderPtr TParentActive::WithParentActiveRegistryKey(std::string AKey) {
  FKey = std::move(AKey);
  return Stage<IBuildRegistryParentActiveDecoder>(this);
}

IBuildShortCutPtr TParentActive::WithParentActiveRegistryDecoder(TRegistryDecoder<bool> ADecoder) {
  SetRegistryDecoder(std::move(ADecoder));
  // The last stage is narrowed to IBuildShortCut: with the parent's condition complete, only Build
  // is left to call.
  return Stage<IBuildShortCut>(this);
}

IBuildIniParentActiveSectionPtr TParentActive::WithParentActiveIniFileName(std::string AFileName) {
  FFileName = std::move(AFileName);
  return Stage<IBuildIniParentActiveSection>(this);
}

IBuildIniParentActiveKeyPtr TParentActive::WithParentActiveSection(std::string ASection) {
  FSection = std::move(ASection);
  return Stage<IBuildIniParentActiveKey>(this);
}

IBuildIniParentActiveDecoderPtr TParentActive::WithParentActiveIniKey(std::string AKey) {
  FKey = std::move(AKey);
  return Stage<IBuildIniParentActiveDecoder>(this);
}

IBuildShortCutPtr TParentActive::WithParentActiveIniDecoder(TIniDecoder<bool> ADecoder) {
  SetIniDecoder(std::move(ADecoder));
  // Still this status object, seen through its Build interface; no further status follows the
  // parent's.
  return Stage<IBuildShortCut>(this);
}

IBuildXmlParentActivePathPtr TParentActive::WithXmlParentActiveFileName(std::string AFileName) {
  FFileName = std::move(AFileName);
  return Stage<IBuildXmlParentActivePath>(this);
}

IBuildXmlParentActiveDecoderPtr TParentActive::WithParentActiveXmlPath(const std::vector<std::string>& APath) {
  SetXmlPath(APath);
  return Stage<IBuildXmlParentActiveDecoder>(this);
}

IBuildShortCutPtr TParentActive::WithParentActiveXmlDecoder(TXmlDecoder<bool> ADecoder) {
  SetXmlDecoder(std::move(ADecoder));
  return Stage<IBuildShortCut>(this);
}

// ---- TShortCutItemBuilder ------------------------------------------------------------------------------------

TShortCutItemBuilder::TShortCutItemBuilder(TToken, core::IShortCutListPtr AShortCutList)
    : FShortCutList(std::move(AShortCutList)) {}

TShortCutItemBuilder::~TShortCutItemBuilder() = default;

IBuildDescriptionPtr TShortCutItemBuilder::WithDetail(std::string ADetail) {
  FDetail = std::move(ADetail);
  // The builder is its own description stage. IBuildDescription extends IBuildPrimaryShortCut, so
  // the next step may be WithDescription or, for an item without one, WithShortCut at once.
  return std::shared_ptr<IBuildDescription>(shared_from_this(), this);
}

// Taken when the description was skipped; after WithDescription the handle points into the
// shortcut status, and its WithShortCut is called directly.
IBuildShortCutTypePtr TShortCutItemBuilder::WithShortCut(TShortCut AShortCut) {
  return ShortCut().WithShortCut(AShortCut);
}

IBuildPrimaryShortCutPtr TShortCutItemBuilder::WithDescription(std::string ADescription) {
  FDescription = std::move(ADescription);
  return GetPrimaryShortCutBuilder();
}

// Created on first use and then kept, so repeated steps overwrite the fields of the same object. A
// pointer still null tells Build that the sentence never reached that part.
TShortCutStatus& TShortCutItemBuilder::ShortCut() {
  if (!FShortCut) FShortCut = std::make_unique<TShortCutStatus>(*this);
  return *FShortCut;
}

TPrimaryActive& TShortCutItemBuilder::Active() {
  if (!FActive) FActive = std::make_unique<TPrimaryActive>(*this);
  return *FActive;
}

TParentActive& TShortCutItemBuilder::ParentActive() {
  if (!FParentActive) FParentActive = std::make_unique<TParentActive>(*this);
  return *FParentActive;
}

IBuildPrimaryShortCutPtr TShortCutItemBuilder::GetPrimaryShortCutBuilder() {
  // The same aliasing as in Stage: the pointer goes to the status, the ownership to the builder.
  return std::shared_ptr<IBuildPrimaryShortCut>(shared_from_this(), static_cast<IBuildPrimaryShortCut*>(&ShortCut()));
}

IBuildActiveStatePtr TShortCutItemBuilder::GetBuildActiveState() {
  return std::shared_ptr<IBuildActiveState>(shared_from_this(), static_cast<IBuildActiveState*>(&Active()));
}

IBuildParentActiveStatePtr TShortCutItemBuilder::GetBuildParentActiveState() {
  return std::shared_ptr<IBuildParentActiveState>(shared_from_this(),
                                                  static_cast<IBuildParentActiveState*>(&ParentActive()));
}

// ---- Build ---------------------------------------------------------------------------------------------------

namespace {

// The registry value, when the key opens and the value exists. The key is closed after every successful
// open, also when the decoder raises.
template <typename T>
std::optional<T> ReadRegistry(core::IShortCutList& AElement, const TBaseStatus<T>& AStatus) {
  auto registry = Require(AElement.RegistryRepository(), "registry");
  // A key that does not open returns before the guard below exists, so CloseKey is not called for
  // it.
  if (!registry->OpenKeyReadOnly(AStatus.Path())) return std::nullopt;
  platform::ScopeExit close([&] { registry->CloseKey(); });
  if (!registry->ValueExists(AStatus.Key())) return std::nullopt;
  // The decoder's result is complete before the guard closes the key, so the decoder can still
  // read from it.
  return AStatus.RegistryDecoder()(registry, AStatus.Key());
}

// The INI value, when the file exists and its section holds the key. The file stays loaded in the element's
// repository for the next item that names it.
template <typename T>
std::optional<T> ReadIni(core::IShortCutList& AElement, const TBaseStatus<T>& AStatus) {
  // Tested first, so that for a missing file the INI repository is neither requested nor opened.
  if (!Require(AElement.SystemRepository(), "system")->FileExists(AStatus.FileName(), true)) return std::nullopt;
  auto iniFile = Require(AElement.IniFileRepository(), "INI file");
  iniFile->OpenFile(AStatus.FileName());
  // Asked only after OpenFile, since the answer must come from this status's file and not from one
  // loaded for an earlier item.
  if (!iniFile->Exists(AStatus.Section(), AStatus.Key())) return std::nullopt;
  return AStatus.IniDecoder()(iniFile, AStatus.Section(), AStatus.Key());
}

// Walks "/"-separated node names down from the document node; a missing child, or an empty path, gives no node.
repository::INodeXmlPtr FindXmlNode(repository::IXmlFileRepository& AXmlFile, const std::string& APath) {
  // Without this test the loop would not run and the document node itself would be returned as the
  // match.
  if (APath.empty()) return nullptr;
  repository::INodeXmlPtr node = AXmlFile.GetRootNode();
  std::string::size_type start = 0;
  while (start < APath.size() && node) {
    const auto slash = APath.find('/', start);
    const auto end = slash == std::string::npos ? APath.size() : slash;
    // For "A/B/" the first pass takes "A" and sets start to 2, the second takes "B" and sets start
    // to 4, the length, which ends the loop. The trailing slash thus adds no empty name.
    node = node->GetNode(APath.substr(start, end - start));
    start = slash == std::string::npos ? APath.size() : slash + 1;
  }
  return node;
}

// The XML value, when the file exists, parses and holds the node. An unreadable or malformed document counts
// as missing (running out of memory does not); once activated it is deactivated again, also when the decoder
// raises.
template <typename T>
std::optional<T> ReadXml(core::IShortCutList& AElement, const TBaseStatus<T>& AStatus) {
  if (!Require(AElement.SystemRepository(), "system")->FileExists(AStatus.FileName(), true)) return std::nullopt;
  auto xmlFile = Require(AElement.XmlFileRepository(), "XML file");
  xmlFile->OpenFile(AStatus.FileName());
  try {
    // Only EXmlError counts as a missing value; other exceptions pass through to the caller of
    // Build.
    xmlFile->Active(true);
  } catch (const repository::EXmlError&) {
    return std::nullopt;
  }
  // Set up after the activation succeeded, so a document that failed to activate is not
  // deactivated.
  platform::ScopeExit deactivate([&] { xmlFile->Active(false); });
  return platform::NamingFileOnOutOfMemory(AStatus.FileName(), [&]() -> std::optional<T> {
    // The node is local to the lambda, so this handle to it is released before the guard
    // deactivates the document.
    const auto node = FindXmlNode(*xmlFile, AStatus.Path());
    if (!node) return std::nullopt;
    return AStatus.XmlDecoder()(node);
  });
}

// The stored value when the storage holds it, else the sentence's default.
template <typename T>
T Evaluate(core::IShortCutList& AElement, const TBaseStatus<T>& AStatus) {
  // Empty means not found, which differs from a stored zero or false.
  std::optional<T> stored;
  switch (AStatus.FileType()) {
    case TFileType::None: break;
    case TFileType::Registry: stored = ReadRegistry(AElement, AStatus); break;
    case TFileType::INIFile: stored = ReadIni(AElement, AStatus); break;
    case TFileType::XMLFile: stored = ReadXml(AElement, AStatus); break;
  }
  // A stored value wins even when it is 0 or false: with a default of true and a stored false, the
  // result is false.
  return stored.value_or(AStatus.Value());
}

// A condition without storage holds whatever its default.
bool Holds(core::IShortCutList& AElement, const TBaseStatus<bool>* ACondition) {
  // Null means the sentence never reached this condition; None means its stage was handed out but
  // no storage was named. The order matters: the pointer is tested before it is used, and Evaluate
  // runs only when there is something to read.
  return !ACondition || ACondition->FileType() == TFileType::None || Evaluate(AElement, *ACondition);
}

}  // namespace

void TShortCutItemBuilder::Build() {
  // Without a shortcut status there is no key to evaluate, so nothing is added.
  if (!FShortCut) return;
  // The conditions come first, the parent only when the command's own holds: storage of an inactive
  // command is never read.
  if (!Holds(*FShortCutList, FActive.get())) return;
  // If this condition fails, the key's storage stays unread and the list unchanged.
  if (!Holds(*FShortCutList, FParentActive.get())) return;
  const TShortCut key = Evaluate(*FShortCutList, *FShortCut);
  // The statuses are not reset, so a second Build on the same sentence reads the storages again
  // and calls Add once more.
  FShortCutList->Add(core::NewShortCut(FDetail, key, 0, FDescription));
}

IShortCutItemBuilderPtr NewShortCutItemBuilder(const core::IShortCutListPtr& AShortCutList) {
  // Refused here because Build dereferences the list without a test of its own.
  if (!AShortCutList) throw std::invalid_argument("NewShortCutItemBuilder: no element given");
  // The shared_ptr made here is what lets shared_from_this work in every later step.
  return std::make_shared<TShortCutItemBuilder>(TShortCutItemBuilder::TToken{}, AShortCutList);
}

}  // namespace quarn::shortcut::builder
