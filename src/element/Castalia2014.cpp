#include "element/Castalia2014.h"

#include <array>

#include "builder/ShortCutItemBuilder.h"
#include "element/keymaps/KeyNotation.h"
#include "platform/ScopeExit.h"

namespace quarn::shortcut::element {

namespace {

// Hot keys are 32-bit integers holding the shortcut in their low 16 bits.
platform::TShortCut CastaliaShortCutDecoder(const repository::IRegistryRepositoryPtr& ARegistry,
                                            const std::string& AName) {
  return static_cast<platform::TShortCut>(ARegistry->ReadInteger(AName) & 0xFFFF);
}

bool SwitchDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AName) {
  return ARegistry->ReadInteger(AName) != 0;
}

// The three editions, tested in this order; each file name ends in the IDE's package version and ".bpl".
constexpr std::array<std::string_view, 3> kEditionPackages{"CastaliaEssentials", "CastaliaProfessional",
                                                           "CastaliaSuite"};

}  // namespace

std::string TCastalia2014Element::GetName() const { return "Castalia v2014"; }

std::string TCastalia2014Element::GetDescription() const {
  return "Castalia is for any programmer using the Delphi programming language. Castalia combines your best skills "
         "as a programmer with the best abilities of the computer to turn the Delphi code editor into an amazing, "
         "cutting-edge tool.\r\n\r\nhttp://www.twodesk.com/castalia/";
}

bool TCastalia2014Element::IsUseable() {
  const auto registry = RepositoryFactory()->RegistryRepository();
  const std::string optionsKey(kCastaliaOptionsKey);
  if (!registry->OpenKeyReadOnly(optionsKey)) return NotUseable("Castalia's key " + optionsKey + " is missing");
  std::string version;
  {
    platform::ScopeExit close([&] { registry->CloseKey(); });
    if (!registry->ValueExists("About:Current Version")) {
      return NotUseable("no \"About:Current Version\" under " + optionsKey);
    }
    version = registry->ReadString("About:Current Version");
  }
  // Only the 2014 option layout is known; later versions moved their values.
  if (!version.starts_with("2014.")) return NotUseable("Castalia version \"" + version + "\" is not 2014");

  const int packageVersion = RepositoryFactory()->ToolsApiRepository()->GetPackageVersion();
  std::string tested;
  for (const std::string_view edition : kEditionPackages) {
    const std::string package = std::string(edition) + std::to_string(packageVersion) + ".bpl";
    if (IsPackageLoaded(package)) return true;
    tested += (tested.empty() ? "" : ", ") + package;
  }
  return NotUseable("none of the packages " + tested + " is loaded");
}

void TCastalia2014Element::PopulateShortCuts() {
  const std::string optionsKey(kCastaliaOptionsKey);
  for (const TCastaliaRow& row : Castalia2014Table()) {
    const auto key = keymaps::NotationShortCut(*SystemRepository(), row.DefaultKey);
    const auto withKey = builder::NewShortCutItemBuilder(shared_from_this())
                             ->WithDetail(std::string(row.Details))
                             ->WithDescription(std::string(row.Description))
                             ->WithShortCut(key);
    builder::IBuildActiveStatePtr sentence = withKey;
    if (!row.KeyValueName.empty()) {
      sentence = withKey->IsShortCutRegistry()
                     ->WithShortCutRegistryPath(optionsKey)
                     ->WithShortCutRegistryKey(std::string(row.KeyValueName))
                     ->WithShortCutRegistryDecoder(CastaliaShortCutDecoder);
    }
    if (row.SwitchValueName.empty()) {
      sentence->Build();
    } else {
      sentence->WithActiveState(true)
          ->IsActiveRegistry()
          ->WithActiveRegistryPath(optionsKey)
          ->WithActiveRegistryKey(std::string(row.SwitchValueName))
          ->WithActiveRegistryDecoder(SwitchDecoder)
          ->Build();
    }
  }
}

void RegisterCastalia2014Element(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TCastalia2014Element>());
}

}  // namespace quarn::shortcut::element
