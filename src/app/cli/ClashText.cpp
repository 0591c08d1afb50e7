#include "app/cli/ClashText.h"

#include "core/ShortCutRepository.h"
#include "platform/keys/ShortCutText.h"
#include "view/KnownShortcutsModel.h"

namespace quarn::app {
namespace {

using shortcut::view::ClashKind;

std::string KindCaption(ClashKind kind) {
  switch (kind) {
    case ClashKind::Os: return "os: another program's hot key, the IDE never gets it";
    case ClashKind::Prefix: return "prefix: a one-key binding takes the first stroke";
    case ClashKind::Same: return "same";
    case ClashKind::Ide: return "ide: menu and keymap showing one IDE command";
  }
  return {};
}

}  // namespace

std::vector<shortcut::view::ClashSource> CurrentClashSources(CliContext& context) {
  context.Environment();
  auto& model = context.Keep(std::make_shared<shortcut::view::KnownShortcutsModel>(
      shortcut::core::GetShortCutRepository(), platform::keys::ShortCutToText));
  model.RescanShortCutKeys();
  std::vector<shortcut::core::IShortCutListPtr> elements;
  for (int g = 0; g < model.GroupCount(); ++g) elements.push_back(model.Group(g));
  return shortcut::view::ClashSourcesOf(elements);
}

std::string CombinationText(platform::TShortCut primary, platform::TShortCut secondary) {
  std::string text = platform::keys::ShortCutToText(primary);
  if (secondary != 0) text += ", " + platform::keys::ShortCutToText(secondary);
  return text;
}

nlohmann::json CombinationJson(platform::TShortCut primary, platform::TShortCut secondary) {
  nlohmann::json json{{"shortcut", primary}, {"shortcutText", platform::keys::ShortCutToText(primary)}};
  if (secondary != 0) {
    json["secondary"] = secondary;
    json["secondaryText"] = platform::keys::ShortCutToText(secondary);
  }
  return json;
}

nlohmann::json ClashJson(const shortcut::view::ClashAnalysis& analysis, const shortcut::view::Clash& clash) {
  nlohmann::json owners = nlohmann::json::array();
  for (const auto& owner : clash.owners) {
    const auto& held = analysis.ItemOf(owner);
    nlohmann::json json = CombinationJson(held.item->Primary(), held.item->Secondary());
    json["element"] = analysis.SourceOf(owner).name;
    json["details"] = held.item->Details();
    json["description"] = held.item->Description();
    json["active"] = held.active;
    owners.push_back(std::move(json));
  }
  nlohmann::json json = CombinationJson(clash.primary, clash.secondary);
  json["kind"] = std::string(shortcut::view::ClashKindName(clash.kind));
  json["owners"] = std::move(owners);
  return json;
}

void WriteClashText(TextLayout& layout, const shortcut::view::ClashAnalysis& analysis,
                    const shortcut::view::Clash& clash) {
  layout.Heading(CombinationText(clash.primary, clash.secondary) + "  " + KindCaption(clash.kind));
  for (const auto& owner : clash.owners) {
    const auto& held = analysis.ItemOf(owner);
    std::string line = analysis.SourceOf(owner).name + ":";
    if (held.item->Primary() != clash.primary || held.item->Secondary() != clash.secondary)
      line += " " + CombinationText(held.item->Primary(), held.item->Secondary());
    if (!held.item->Details().empty()) line += "  " + held.item->Details();
    if (!held.active) line += "  (inactive)";
    layout.Hanging(line, 2, 6);
    if (!held.item->Description().empty() && held.item->Description() != held.item->Details())
      layout.Paragraph(held.item->Description(), 6);
  }
}

}  // namespace quarn::app
