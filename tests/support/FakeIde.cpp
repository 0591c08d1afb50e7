/*
 * Test data for a fake IDE goes in through small setters and comes back through the repository
 * interfaces. Registry setters build regedit text and import it into one store. Repositories
 * handed out over that store are wrapped so that opens, closes and keyless reads land in shared
 * counters. System questions about files, folders and versions are answered from tables keyed by
 * folded path, while shortcuts, atoms and the module walk go to a real repository. Registry and
 * system each hold an environment of their own, so what is put in one does not show in the other.
 */
#include "support/FakeIde.h"

#include <stdexcept>

#include "platform/AtomTable.h"
#include "platform/WinErrors.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/Text.h"
#include "repository/FileVersionInformation.h"
#include "repository/Registry.h"
#include "repository/System.h"
#include "repository/ToolsApi.h"

namespace quarn::test {

namespace text = platform::text;

// ---- CountingRegistry -------------------------------------------------------------------------------------

CountingRegistry::CountingRegistry(repo::IRegistryRepositoryPtr inner, std::shared_ptr<RegistryCounts> counts)
    : inner_(std::move(inner)), counts_(std::move(counts)) {}

// Both open calls pass their result through here. A failed open changes nothing, so a key held
// before it still counts as open. Opening A, then B, then closing gives opens 2 and closes 2, so
// OpenNow() is back at 0.
bool CountingRegistry::Opened(bool opened) {
  if (!opened) return false;
  // The repository closes the key it held before it opens another.
  if (open_) ++counts_->closes;
  ++counts_->opens;
  open_ = true;
  return true;
}

// Called before the read is forwarded, so a read without a key is counted whatever the wrapped
// repository then returns or raises.
void CountingRegistry::CountRead() {
  if (!open_) ++counts_->readsWithoutKey;
}

// A close with no key open is forwarded but not counted; otherwise closes could exceed opens and
// OpenNow() would go negative.
void CountingRegistry::CloseKey() {
  if (open_) ++counts_->closes;
  open_ = false;
  inner_->CloseKey();
}

bool CountingRegistry::OpenKeyReadOnly(const std::string& AKey) {
  // Recorded before the attempt, so that keys that fail to open are listed too.
  counts_->openedKeys.push_back(AKey);
  return Opened(inner_->OpenKeyReadOnly(AKey));
}

bool CountingRegistry::OpenKey(const std::string& AKey, bool ACanCreate) {
  counts_->openedKeys.push_back(AKey);
  return Opened(inner_->OpenKey(AKey, ACanCreate));
}

void CountingRegistry::SetAccess(std::uint32_t AAccess) { inner_->SetAccess(AAccess); }

bool CountingRegistry::ValueExists(const std::string& ASection) {
  CountRead();
  return inner_->ValueExists(ASection);
}

int CountingRegistry::GetDataSize(const std::string& ASection) {
  CountRead();
  return inner_->GetDataSize(ASection);
}

std::string CountingRegistry::ReadString(const std::string& AName) {
  CountRead();
  return inner_->ReadString(AName);
}

bool CountingRegistry::ReadBool(const std::string& ASection) {
  CountRead();
  return inner_->ReadBool(ASection);
}

std::int32_t CountingRegistry::ReadInteger(const std::string& ASection) {
  CountRead();
  return inner_->ReadInteger(ASection);
}

std::int32_t CountingRegistry::ReadInteger(const std::string& ASection, std::int32_t ADefault) {
  CountRead();
  return inner_->ReadInteger(ASection, ADefault);
}

int CountingRegistry::ReadBinaryData(const std::string& AKeyName, void* ABuffer, int ABufferSize) {
  CountRead();
  return inner_->ReadBinaryData(AKeyName, ABuffer, ABufferSize);
}

// Only reads are checked for an open key; a write leaves the counters as they are.
void CountingRegistry::WriteInteger(const std::string& ASection, std::int32_t AValue) {
  inner_->WriteInteger(ASection, AValue);
}

// ---- FakeRegistry -----------------------------------------------------------------------------------------

namespace {

// Strips outer backslashes only: "\Software\A\" becomes "Software\A". The callers add their own
// separator after the root name, so a leading one left here would double it.
std::string KeyPath(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return std::string(key);
}

// A name or string as a regedit export quotes it.
std::string Quoted(std::string_view s) {
  // Backslash and quote each get a backslash in front, so C:\a becomes "C:\\a" with its quotes.
  // Other characters pass through as they are.
  std::string quoted = "\"";
  for (const char c : s) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

FakeRegistry::FakeRegistry() : environment_(std::make_shared<platform::Environment>()) {
  environment_->registry = std::make_shared<platform::registry::RegistryStore>();
}

FakeRegistry& FakeRegistry::Import(std::string_view lines) {
  // Each call is a complete export of its own, header included, so the caller's lines must begin
  // with a key line in brackets; no key carries over from an earlier call.
  environment_->registry->ImportBytes("Windows Registry Editor Version 5.00\r\n\r\n" + std::string(lines), "test.reg");
  return *this;
}

FakeRegistry& FakeRegistry::Set(const std::string& key, const std::string& name, const std::string& value) {
  return Import("[HKEY_CURRENT_USER\\" + KeyPath(key) + "]\n" + Quoted(name) + "=" + Quoted(value) + "\n");
}

FakeRegistry& FakeRegistry::Set(const std::string& key, const std::string& name, const char* value) {
  // The explicit std::string selects the text overload; passing the pointer on as it is would call
  // this same overload without end.
  return Set(key, name, std::string(value));
}

FakeRegistry& FakeRegistry::Set(const std::string& key, const std::string& name, std::int32_t value) {
  // The cast to unsigned keeps the bit pattern for negative numbers: -1 is written as
  // dword:ffffffff and 10 as dword:0000000a.
  return Import("[HKEY_CURRENT_USER\\" + KeyPath(key) + "]\n" + Quoted(name) + "=" +
                text::Format("dword:%08x", static_cast<std::uint32_t>(value)) + "\n");
}

FakeRegistry& FakeRegistry::Set(const std::string& key, const std::string& name, const RegValue& value) {
  switch (value.type) {
    case RegValue::Type::String: return Set(key, name, value.text);
    case RegValue::Type::Integer: return Set(key, name, value.number);
    case RegValue::Type::Binary: return SetBinary(key, name, value.bytes);
  }
  // Reached only when the type is none of the enumerators; nothing is stored then.
  return *this;
}

FakeRegistry& FakeRegistry::SetBinary(const std::string& key, const std::string& name,
                                      const std::vector<std::uint8_t>& bytes) {
  std::string data;
  // The comma goes in front of each byte but the first, so the bytes 1 and 171 give hex:01,ab. An
  // empty vector gives a bare "hex:".
  for (const std::uint8_t b : bytes) data += (data.empty() ? "" : ",") + text::Format("%02x", b);
  return Import("[HKEY_CURRENT_USER\\" + KeyPath(key) + "]\n" + Quoted(name) + "=hex:" + data + "\n");
}

FakeRegistry& FakeRegistry::AddKey(const std::string& key) {
  return Import("[HKEY_CURRENT_USER\\" + KeyPath(key) + "]\n");
}

FakeRegistry& FakeRegistry::DeleteKey(const std::string& key) {
  // The minus sign after the bracket is the regedit notation for deleting a key.
  return Import("[-HKEY_CURRENT_USER\\" + KeyPath(key) + "]\n");
}

FakeRegistry& FakeRegistry::Write(const std::string& key, const std::string& name, std::int32_t number) {
  // Uses the repository directly, without the counting wrapper, so a test's own preparation does
  // not show up in Counts().
  repo::TRegistryRepository registry(environment_, platform::KEY_ALL_ACCESS);
  // Creates the key when it is missing. A failure here is a mistake in the test's set-up, hence an
  // exception and not a result to check.
  if (!registry.OpenKey("\\" + KeyPath(key), true)) throw std::logic_error("cannot create " + key);
  registry.WriteInteger(name, number);
  registry.CloseKey();
  return *this;
}

repo::IRegistryRepositoryPtr FakeRegistry::Repository(std::uint32_t access) const {
  // Each wrapper tracks its own open key, but all add to the same counters: two repositories with
  // one key open each make OpenNow() 2.
  return std::make_shared<CountingRegistry>(std::make_shared<repo::TRegistryRepository>(environment_, access), counts_);
}

bool FakeRegistry::HasKey(const std::string& key) const { return environment_->registry->KeyExists(KeyPath(key)); }

std::optional<std::int32_t> FakeRegistry::Integer(const std::string& key, const std::string& name) const {
  const auto value = environment_->registry->FindValue(KeyPath(key), name);
  // A missing value, another type and a wrong length all give nullopt, so a test cannot tell them
  // apart by this result.
  if (!value || value->type != platform::REG_DWORD || value->data.size() != 4) return std::nullopt;
  // The data is little-endian: bytes 78 56 34 12 give 0x12345678. The top byte is widened to
  // unsigned before the shift, because 0x80 or more would otherwise reach the sign bit of an int.
  return static_cast<std::int32_t>(value->data[0] | (value->data[1] << 8) | (value->data[2] << 16) |
                                   (static_cast<std::uint32_t>(value->data[3]) << 24));
}

bool FakeRegistry::Unwritten() const { return environment_->registry->Overlay().Empty(); }

// ---- FakeSystem -------------------------------------------------------------------------------------------

FakeSystem::FakeSystem() : environment_(std::make_shared<platform::Environment>()) {
  // Atoms and process id are in place before the real repository is built over this environment.
  environment_->atoms = std::make_shared<platform::AtomTable>();
  environment_->processId = 0x1F00;
  real_ = std::make_shared<repo::TSystemRepository>(environment_);
}

FakeSystem& FakeSystem::AddFile(const std::string& path) {
  // Paths are folded on entry and on lookup, so case does not matter, but the rest of the spelling
  // must match. A test that fills the public sets directly must fold the path itself. Adding a
  // file does not add its folder.
  files.insert(text::FoldCase(path));
  return *this;
}

FakeSystem& FakeSystem::AddDirectory(const std::string& path) {
  directories.insert(text::FoldCase(path));
  return *this;
}

FakeSystem& FakeSystem::AddModule(const std::string& name, const std::string& path) {
  // Bases are spaced by the same amount as the last field of each entry: the first module gets
  // 0x00400000, the second 0x00500000.
  const auto base = static_cast<std::uint32_t>(0x00400000 + 0x00100000 * environment_->modules.size());
  environment_->modules.push_back({name, path, base, 0x00100000});
  return *this;
}

FakeSystem& FakeSystem::SetVersion(const std::string& path, std::optional<platform::tagVS_FIXEDFILEINFO> version) {
  // A later call for the same path replaces the record. It does not make FileExists true; that
  // needs AddFile.
  versions[text::FoldCase(path)] = version;
  return *this;
}

bool FakeSystem::FileExists(const std::string& AFileName, bool) { return files.count(text::FoldCase(AFileName)) != 0; }

bool FakeSystem::DirectoryExists(const std::string& ADirectory, bool) {
  return directories.count(text::FoldCase(ADirectory)) != 0;
}

bool FakeSystem::GetAppDataDirectory(std::string& APath) {
  // The output is overwritten even on failure, so a caller's earlier text does not survive a false
  // result.
  APath = appData.value_or("");
  return appData.has_value();
}

bool FakeSystem::GetVersionInformation(const std::string& AFileName, platform::tagVS_FIXEDFILEINFO& AInfo) {
  // Cleared first, so a false result leaves an empty record. An unknown path and a path set to
  // nullopt both end that way.
  AInfo = {};
  const auto it = versions.find(text::FoldCase(AFileName));
  if (it == versions.end() || !it->second) return false;
  AInfo = *it->second;
  return true;
}

repo::IFileVersionInformationPtr FakeSystem::GetVersionInformation(const std::string& AFileName) {
  // shared_from_this() requires this object to be owned by a shared_ptr, as FakeIde does with
  // make_shared; on a plain local object it throws.
  return std::make_shared<repo::TFileVersionInformation>(AFileName, shared_from_this());
}

// Fails for every path, even one given to SetVersion: version records exist here only as
// structures, not as resource bytes.
std::uint32_t FakeSystem::GetFileVersionInfoSize(const std::string&, std::uint32_t& lpdwHandle) {
  lpdwHandle = 0;
  platform::SetLastError(platform::ERROR_FILE_NOT_FOUND);
  return 0;
}

bool FakeSystem::GetFileVersionInfo(const std::string&, std::uint32_t, std::uint32_t, void*) {
  platform::SetLastError(platform::ERROR_FILE_NOT_FOUND);
  return false;
}

bool FakeSystem::VerQueryValue(const void* ABlock, const std::string& ASubBlock, const void*& ABuffer,
                               std::uint32_t& ALength) {
  return real_->VerQueryValue(ABlock, ASubBlock, ABuffer, ALength);
}

std::uint32_t FakeSystem::GetCurrentProcessID() { return real_->GetCurrentProcessID(); }

platform::NativeUInt FakeSystem::CreateToolhelp32Snapshot(std::uint32_t AFlags, std::uint32_t AProcessID) {
  return real_->CreateToolhelp32Snapshot(AFlags, AProcessID);
}

bool FakeSystem::Module32First(platform::NativeUInt ASnapshotHandle, platform::tagMODULEENTRY32W& AEntry) {
  return real_->Module32First(ASnapshotHandle, AEntry);
}

bool FakeSystem::Module32Next(platform::NativeUInt ASnapshotHandle, platform::tagMODULEENTRY32W& AEntry) {
  return real_->Module32Next(ASnapshotHandle, AEntry);
}

bool FakeSystem::CloseHandle(platform::NativeUInt AHandle) { return real_->CloseHandle(AHandle); }

std::string FakeSystem::GetModulePath(const std::string& AModuleName) { return real_->GetModulePath(AModuleName); }

std::uint32_t FakeSystem::GetLastError() { return real_->GetLastError(); }

void FakeSystem::GetMem(void*& APointer, int ASize) { real_->GetMem(APointer, ASize); }

void FakeSystem::FreeMem(void*& APointer) { real_->FreeMem(APointer); }

platform::TShortCut FakeSystem::ShortCut(std::uint16_t Key, platform::TShiftState Shift) {
  return real_->ShortCut(Key, Shift);
}

platform::TShortCut FakeSystem::TextToShortCut(const std::string& Text) { return real_->TextToShortCut(Text); }

std::uint16_t FakeSystem::GlobalAddAtom(const std::string& AAtomName) { return real_->GlobalAddAtom(AAtomName); }

std::uint32_t FakeSystem::GlobalDeleteAtom(std::uint16_t AAtom) { return real_->GlobalDeleteAtom(AAtom); }

bool FakeSystem::IsHotKeyRegisteredByTheOperatingSystem(platform::HWND, int, std::uint32_t AModifiers,
                                                        std::uint32_t AVirtualKey) {
  // The pair must match exactly: holding (2, 0x41) does not answer for (6, 0x41). Window and id
  // play no part.
  return heldHotKeys.count({AModifiers, AVirtualKey}) != 0;
}

platform::TShiftState FakeSystem::ModifiersToShiftState(int AModifier) {
  return real_->ModifiersToShiftState(AModifier);
}

std::string FakeSystem::ModifiersToString(int AModifier) { return real_->ModifiersToString(AModifier); }

bool FakeSystem::GetSaveFileName(platform::HWND, const std::string&, std::string& AFileName) {
  // With no name set, this acts like a cancelled dialog: false and an empty name.
  AFileName = saveFileName.value_or("");
  return saveFileName.has_value();
}

platform::NativeUInt FakeSystem::ShellExecute(platform::HWND, const std::string& AOperation,
                                              const std::string& AFileName, const std::string& AParameters,
                                              const std::string& ADirectory, int AShowCmd) {
  // Recorded before the result is worked out, so shellResult sees the call already in the list.
  // Its argument refers into that vector and is valid only until another call is added.
  shellCalls.push_back({AOperation, AFileName, AParameters, ADirectory, AShowCmd});
  // Windows reports ShellExecute success as a value above 32, which 42 satisfies.
  return shellResult ? shellResult(shellCalls.back()) : platform::NativeUInt{42};
}

// ---- FakeToolsApi -----------------------------------------------------------------------------------------

FakeToolsApi& FakeToolsApi::LoadPackage(const std::string& name) {
  loadedPackages.insert(text::FoldCase(name));
  return *this;
}

// The derived name is computed even when ideName is set, since value_or evaluates its argument
// first.
std::string FakeToolsApi::GetIDEName() { return ideName.value_or(repo::IDENameOfPackageVersion(packageVersion)); }

bool FakeToolsApi::GetBaseRegistryKey(std::string& ABaseRegistryKey) {
  ABaseRegistryKey = baseKey.value_or("");
  return baseKey.has_value();
}

bool FakeToolsApi::IsPackageLoaded(const std::string& APackageName) {
  return loadedPackages.count(text::FoldCase(APackageName)) != 0;
}

bool FakeToolsApi::GetKeyboardServices(platform::ide::IOTAKeyboardServicesPtr& AOTAKeyboardServices) {
  // The keyboard services are always reported as unavailable, with the pointer cleared.
  AOTAKeyboardServices = nullptr;
  return false;
}

std::vector<repo::TModuleDetail> FakeToolsApi::GetKeyboardBindingsDetails(platform::TShortCut AShortCut) {
  // Logged before the checks below, so lookups also shows shortcuts that have no binding.
  lookups.push_back(AShortCut);
  // The low byte holds the key and the higher bits the modifiers. 0x4000 is a modifier alone and
  // gets an empty list even if bindings has an entry for it; 0x4041 is looked up.
  if ((AShortCut & 0xFF) == 0) return {};
  const auto it = bindings.find(AShortCut);
  return it == bindings.end() ? std::vector<repo::TModuleDetail>{} : it->second;
}

// ---- FakeIde ----------------------------------------------------------------------------------------------

repo::IRegistryRepositoryPtr FakeIde::RegistryRepository(std::uint32_t AAccess) {
  // The mask is logged as requested, even when readOnlyRegistry then swaps it for KEY_READ, so a
  // test can check what was asked for.
  registryAccesses.push_back(AAccess);
  return registry.Repository(readOnlyRegistry ? platform::KEY_READ : AAccess);
}

platform::tagVS_FIXEDFILEINFO FileVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t release,
                                          std::uint16_t build) {
  platform::tagVS_FIXEDFILEINFO info;
  info.dwSignature = 0xFEEF04BD;
  info.dwFileVersionMS = (std::uint32_t{major} << 16) | minor;
  info.dwFileVersionLS = (std::uint32_t{release} << 16) | build;
  return info;
}

}  // namespace quarn::test
