// `vindra lookup KEY`: who holds one combination, from every source: the known shortcuts that hold it, another
// program's system-wide hot key, the clashes it is part of, then the IDE key bindings with their modules.
#include <nlohmann/json.hpp>

#include "app/cli/CliContext.h"
#include "app/cli/KeyText.h"
#include "app/cli/TextLayout.h"
#include "core/ShortCutRepository.h"
#include "factory/Repository.h"
#include "platform/keys/ShortCutText.h"
#include "view/ClashAnalysis.h"
#include "view/KeyOwners.h"
#include "view/KnownShortcutsModel.h"
#include "view/ModuleDetailsTree.h"

namespace quarn::app {

namespace {

using shortcut::view::ClashAnalysis;
using shortcut::view::ClashOwner;
using shortcut::view::ModuleDetailsNode;
using shortcut::view::ModuleDetailsRow;

// A shortcut of 0 means that there is no key and gives an empty text, which the JSON uses for a
// missing secondary.
std::string KeyText(platform::TShortCut shortcut) {
  return shortcut ? platform::keys::ShortCutToText(shortcut) : std::string();
}

// A two-key command is joined with a comma, as in "Ctrl+K, B"; a secondary of 0 leaves the first
// key alone.
std::string KeyPairText(platform::TShortCut primary, platform::TShortCut secondary) {
  return secondary == 0 ? KeyText(primary) : KeyText(primary) + ", " + KeyText(secondary);
}

// Only 1 takes the singular, so zero reads "0 clashes".
std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Fills the label up to `width` columns, so "Module" at width 10 gets four blanks. A label that is
// as wide or wider still gets one blank, which keeps it apart from its value.
std::string Padded(const std::string& label, std::size_t width) {
  return label + std::string(label.size() < width ? width - label.size() : 1, ' ');
}

// A row under a binding, with its own rows below it: "  Module    coreide260.bpl", "    KeyProc   $...".
// A value too long for the terminal (a module's path) goes on under itself, not back at the first column.
void PrintRow(TextLayout& layout, const ModuleDetailsNode& row) {
  // A row without children is a plain label and value. Continuation lines start at column 12, the
  // indent of 2 plus the label's 10, which is where the value begins.
  if (row.children.empty()) {
    layout.Hanging(Padded(row.attribute, 10) + row.value, 2, 12);
    return;
  }
  layout.Paragraph(row.attribute, 2);
  // File information gets a wider label column than the other groups. Its values therefore start
  // at column 4 + 20 = 24 and those of other groups at 4 + 10 = 14; the hanging indent is derived
  // from the same width so that wrapped text stays aligned.
  const std::size_t width = row.row == ModuleDetailsRow::FileInformation ? 20 : 10;
  for (const auto& field : row.children) {
    layout.Hanging(Padded(field.attribute, width) + field.value, 4, 4 + static_cast<int>(width));
  }
}

// A missing row gives an empty text, so the JSON keeps the same fields for each binding.
std::string ValueOf(const ModuleDetailsNode& node, ModuleDetailsRow row) {
  const ModuleDetailsNode* child = shortcut::view::ChildOf(node, row);
  return child ? child->value : std::string();
}

// Flattens each binding's tree into one object: module and path come from the binding's own rows,
// the record's fields from the rows under Advance. The bindings keep the tree's order.
nlohmann::json BindingsJson(const shortcut::view::ModuleDetailsTree& tree) {
  nlohmann::json bindings = nlohmann::json::array();
  for (const auto& binding : tree.Bindings()) {
    nlohmann::json fields = nlohmann::json::array();
    // A binding without file information gets an empty array. The Advance row below, by contrast,
    // is taken to be present on each binding.
    if (const auto* info = shortcut::view::ChildOf(binding, ModuleDetailsRow::FileInformation))
      for (const auto& field : info->children) fields.push_back({{"name", field.attribute}, {"value", field.value}});
    const ModuleDetailsNode& advance = *shortcut::view::ChildOf(binding, ModuleDetailsRow::Advance);
    bindings.push_back({{"displayText", binding.attribute},
                        {"module", ValueOf(binding, ModuleDetailsRow::Module)},
                        {"path", ValueOf(binding, ModuleDetailsRow::Path)},
                        {"keyProc", ValueOf(advance, ModuleDetailsRow::KeyProc)},
                        {"context", ValueOf(advance, ModuleDetailsRow::Context)},
                        {"next", ValueOf(advance, ModuleDetailsRow::Next)},
                        {"reserved", ValueOf(advance, ModuleDetailsRow::Reserved)},
                        {"fileInformation", std::move(fields)}});
  }
  return bindings;
}

// Gives each key both as its number and as text, so that a reader can compare values without
// parsing names. `active` belongs to the analysis' entry rather than to the item, hence the two
// references.
nlohmann::json ItemJson(const ClashAnalysis& analysis, const ClashOwner& owner) {
  const auto& held = analysis.ItemOf(owner);
  const auto& item = *held.item;
  return {{"element", analysis.SourceOf(owner).name},   {"details", item.Details()},
          {"description", item.Description()},          {"primary", item.Primary()},
          {"primaryText", KeyText(item.Primary())},     {"secondary", item.Secondary()},
          {"secondaryText", KeyText(item.Secondary())}, {"active", held.active}};
}

// Items that hold the key and the clashes around it are listed separately, so one item may appear
// in both. The callback merges this object into the document's top level, so its keys must differ
// from the shortcut fields set there.
nlohmann::json OwnersJson(const ClashAnalysis& analysis, const shortcut::view::KeyOwners& owners) {
  nlohmann::json items = nlohmann::json::array();
  for (const ClashOwner& holder : owners.Holders()) items.push_back(ItemJson(analysis, holder));
  nlohmann::json clashes = nlohmann::json::array();
  for (const auto* clash : owners.Clashes()) {
    nlohmann::json clashOwners = nlohmann::json::array();
    for (const ClashOwner& owner : clash->owners) clashOwners.push_back(ItemJson(analysis, owner));
    // Uses the kind's name, while the text output uses its label.
    clashes.push_back({{"kind", std::string(shortcut::view::ClashKindName(clash->kind))},
                       {"shortcut", clash->primary},
                       {"shortcutText", KeyText(clash->primary)},
                       {"secondary", clash->secondary},
                       {"secondaryText", KeyText(clash->secondary)},
                       {"owners", std::move(clashOwners)}});
  }
  return {{"items", std::move(items)}, {"systemHotKey", owners.HeldBySystem()}, {"clashes", std::move(clashes)}};
}

// The known shortcuts holding the key, grouped by element as `vindra list` shows them.
void PrintOwners(TextLayout& layout, const ClashAnalysis& analysis, const shortcut::view::KeyOwners& owners) {
  const auto& holders = owners.Holders();
  // No source has been printed yet; -1 makes the first holder print its heading. A heading appears
  // whenever the source changes, so holders from sources 0, 0, 3 give two headings. This relies on
  // the holders of one element standing next to each other.
  int source = -1;
  for (const ClashOwner& holder : holders) {
    if (holder.source != source) {
      source = holder.source;
      layout.Heading(analysis.SourceOf(holder).name);
    }
    const auto& held = analysis.ItemOf(holder);
    const auto& item = *held.item;
    // The row shows the item's own keys, which need not be just what was asked for. An inactive
    // item is still listed, but marked as switched off.
    layout.Row(KeyText(item.Primary()), KeyText(item.Secondary()),
               item.Details() + (held.active ? "" : " (switched off)"));
    if (!item.Description().empty()) layout.Paragraph(item.Description(), TextLayout::kDetailsColumn + 2);
  }
  // Without holders nothing was printed above, so the separating blank line is left out.
  if (!holders.empty()) layout.Blank();

  // The hot-key line names the first key alone, even when a two-key command was looked up. It is
  // printed in either case, so that "none found" is stated rather than left to be inferred.
  const std::string first = KeyText(owners.Primary());
  layout.Heading(owners.HeldBySystem()
                     ? "System-wide hot key: another program holds " + first + "; the IDE never receives it"
                     : "System-wide hot key: none found on " + first);
  for (const auto* clash : owners.Clashes()) {
    layout.Blank();
    layout.Heading("Clash (" + shortcut::view::ClashKindLabel(clash->kind) + ") on " +
                   KeyPairText(clash->primary, clash->secondary) + ":");
    // Lists all owners of the clash, each with its own key pair, since these may differ from the
    // pair in the heading.
    for (const ClashOwner& owner : clash->owners) {
      const auto& item = *analysis.ItemOf(owner).item;
      layout.Paragraph(
          KeyPairText(item.Primary(), item.Secondary()) + "  " + shortcut::view::OwnerLabel(analysis, owner), 2);
    }
  }
  layout.Blank();
}

}  // namespace

// Registers the command; its callback parses the key, scans the known shortcuts, asks the IDE's
// bindings and then prints all of it as JSON or text. The key and flag live in shared pointers
// because the callback runs after this function has returned.
void AddLookupCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand("lookup",
                                     "who holds a key combination: known shortcuts, system-wide hot keys, "
                                     "clashes and IDE modules, e.g. lookup Ctrl+K or lookup Ctrl+K,B");
  auto key = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  command
      ->add_option("KEY", *key, "a key combination such as Ctrl+K or Shift+F12, or a two-key command such as Ctrl+K,B")
      ->required();
  command->add_flag("--json", *json, "print JSON (see docs/cli.md)");
  command->callback([&context, key, json] {
    // Parsed before anything is scanned, so a mistyped key fails at once with exit code 2.
    const KeyChord chord = ParseChordText(*key, "lookup");
    const auto environment = context.Environment();

    auto& model = context.Keep(std::make_shared<shortcut::view::KnownShortcutsModel>(
        shortcut::core::GetShortCutRepository(), platform::keys::ShortCutToText));
    // The groups below are collected after this rescan, so the analysis is built from what it
    // found.
    model.RescanShortCutKeys();
    std::vector<shortcut::core::IShortCutListPtr> elements;
    for (int g = 0; g < model.GroupCount(); ++g) elements.push_back(model.Group(g));
    // Sources follow the order of the groups. The context keeps the analysis, and `owners` and the
    // printing functions work on the reference to it.
    const auto& analysis =
        context.Keep(std::make_shared<const ClashAnalysis>(shortcut::view::ClashSourcesOf(elements)));
    const shortcut::view::KeyOwners owners(analysis, chord.primary, chord.secondary);

    // The keyboard services bind single keys: a two-key command is handled by the binding of its first key.
    const auto factory = shortcut::factory::TRepositoryFactory::New(environment);
    const shortcut::view::ModuleDetailsTree tree(
        factory->ToolsApiRepository()->GetKeyboardBindingsDetails(chord.primary));
    // The first key only, because the bindings reported under this text were looked up by it
    // alone.
    const std::string shortcutText = KeyText(chord.primary);
    if (*json) {
      nlohmann::json doc{{"shortcut", chord.primary},
                         {"shortcutText", shortcutText},
                         {"secondary", chord.secondary},
                         {"secondaryText", KeyText(chord.secondary)}};
      // Adds items, systemHotKey and clashes beside the shortcut fields. With no holders or
      // bindings the document still has these members, with empty arrays.
      doc.update(OwnersJson(analysis, owners));
      doc["bindings"] = BindingsJson(tree);
      context.out << doc.dump(2) << "\n";
      return;
    }

    const auto& bindings = tree.Bindings();
    TextLayout layout(context.out, context.terminalWidth);
    // Sums up the answer in one line, such as "Ctrl+K, B: 1 known shortcut, 0 clashes, 2 IDE key
    // bindings".
    layout.Heading(KeyPairText(chord.primary, chord.secondary) + ": " +
                   Counted(owners.Holders().size(), "known shortcut", "known shortcuts") + ", " +
                   Counted(owners.Clashes().size(), "clash", "clashes") + ", " +
                   Counted(bindings.size(), "IDE key binding", "IDE key bindings"));
    layout.Blank();
    PrintOwners(layout, analysis, owners);

    // Finding no binding is a normal answer, not an error, so the command returns without raising.
    if (bindings.empty()) {
      context.out << shortcutText << ": no IDE key binding\n";
      return;
    }
    context.out << shortcutText << ": " << Counted(bindings.size(), "IDE key binding", "IDE key bindings")
                << ", in the keyboard's stack order\n\n";
    // What a user reads first (who, where, which version); the binding record's addresses last.
    for (const auto& binding : bindings) {
      context.out << VisibleControls(binding.attribute) << "\n";
      // Two passes over the same rows move Advance to the end while the other rows keep their
      // order.
      for (const auto& row : binding.children)
        if (row.row != ModuleDetailsRow::Advance) PrintRow(layout, row);
      for (const auto& row : binding.children)
        if (row.row == ModuleDetailsRow::Advance) PrintRow(layout, row);
      context.out << "\n";
    }
  });
}

}  // namespace quarn::app
