// `vindra diff OLD NEW`: what installing or updating an add-on changed, between two saved `vindra list --json`
// outputs or the current environment ("-").
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/cli/ClashText.h"
#include "app/cli/CliContext.h"
#include "core/ShortCutItem.h"

namespace quarn::app {
namespace {

using platform::TShortCut;
using shortcut::view::ClashAnalysis;
using shortcut::view::ClashKind;
using shortcut::view::ClashSource;

// Far above any real list; a bigger file is not one.
constexpr std::uintmax_t kMaxListFileSize = 256u << 20;

struct DiffOptions {
  std::string oldPath, newPath;
  bool json = false, exitCode = false;
};

[[noreturn]] void NotAList(const std::string& path, const std::string& why) {
  throw CliError(path + ": not a `vindra list --json` output (" + why + ")", 1);
}

TShortCut ShortcutField(const nlohmann::json& item, const char* name, const std::string& path) {
  const auto it = item.find(name);
  if (it == item.end() || !it->is_number_unsigned() || it->get<std::uint64_t>() > 0xFFFF)
    NotAList(path, std::string("an item without a shortcut number \"") + name + "\"");
  return static_cast<TShortCut>(it->get<std::uint64_t>());
}

std::string TextField(const nlohmann::json& object, const char* name, const std::string& path, bool required) {
  const auto it = object.find(name);
  if (it == object.end()) {
    if (required) NotAList(path, std::string("no text \"") + name + "\"");
    return {};
  }
  if (!it->is_string()) NotAList(path, std::string("\"") + name + "\" is not a text");
  return it->get<std::string>();
}

std::vector<ClashSource> ReadListFile(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) throw CliError(path + ": no such file", 1);
  if (!std::filesystem::is_regular_file(status)) throw CliError(path + ": not a regular file", 1);
  if (std::filesystem::file_size(path, error) > kMaxListFileSize || error) NotAList(path, "far too big");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CliError(path + ": cannot be read", 1);
  const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
  if (document.is_discarded()) NotAList(path, "not JSON");
  const auto elements = document.is_object() ? document.find("elements") : document.end();
  if (!document.is_object() || elements == document.end() || !elements->is_array()) NotAList(path, "no \"elements\" list");

  std::vector<ClashSource> sources;
  for (const auto& element : *elements) {
    if (!element.is_object()) NotAList(path, "an element that is not an object");
    ClashSource source;
    source.name = TextField(element, "name", path, true);
    source.role = shortcut::view::SourceRoleOfName(source.name);
    const auto items = element.find("items");
    if (items == element.end() || !items->is_array()) NotAList(path, "element \"" + source.name + "\" has no \"items\" list");
    for (const auto& item : *items) {
      if (!item.is_object()) NotAList(path, "an item that is not an object");
      source.items.push_back({shortcut::core::NewShortCut(TextField(item, "details", path, true),
                                                          ShortcutField(item, "primary", path),
                                                          ShortcutField(item, "secondary", path),
                                                          TextField(item, "description", path, false)),
                              true});
    }
    sources.push_back(std::move(source));
  }
  return sources;
}

std::vector<ClashSource> Snapshot(CliContext& context, const std::string& path) {
  return path == "-" ? CurrentClashSources(context) : ReadListFile(path);
}

struct Change {
  enum Kind { Added, Removed, Rebound } kind;
  shortcut::core::IShortCutItemPtr item;  // the new one, for Removed the old one
  TShortCut oldPrimary = 0, oldSecondary = 0;
};

struct ElementChanges {
  std::string element;
  std::vector<Change> changes;
};

// Items are matched by their details within an element; the keys of a matched pair tell a rebind. Several items
// with the same details are matched on equal keys first, the rest in their order.
std::vector<Change> CompareItems(const ClashSource* before, const ClashSource* after) {
  using Items = std::vector<shortcut::core::IShortCutItemPtr>;
  std::map<std::string, Items> oldByDetails, newByDetails;
  std::vector<std::string> order;  // details in NEW's order, then OLD-only ones
  if (after) {
    for (const auto& held : after->items) {
      auto& list = newByDetails[held.item->Details()];
      if (list.empty()) order.push_back(held.item->Details());
      list.push_back(held.item);
    }
  }
  if (before) {
    for (const auto& held : before->items) {
      auto& list = oldByDetails[held.item->Details()];
      if (list.empty() && !newByDetails.contains(held.item->Details())) order.push_back(held.item->Details());
      list.push_back(held.item);
    }
  }
  const auto sameKeys = [](const auto& a, const auto& b) {
    return a->Primary() == b->Primary() && a->Secondary() == b->Secondary();
  };
  std::vector<Change> changes;
  for (const auto& details : order) {
    Items olds = oldByDetails[details], news = newByDetails[details];
    std::erase_if(news, [&](const auto& item) {
      const auto match = std::find_if(olds.begin(), olds.end(), [&](const auto& old) { return sameKeys(old, item); });
      if (match == olds.end()) return false;
      olds.erase(match);
      return true;
    });
    std::size_t paired = std::min(olds.size(), news.size());
    for (std::size_t i = 0; i < paired; ++i)
      changes.push_back({Change::Rebound, news[i], olds[i]->Primary(), olds[i]->Secondary()});
    for (std::size_t i = paired; i < news.size(); ++i) changes.push_back({Change::Added, news[i]});
    for (std::size_t i = paired; i < olds.size(); ++i) changes.push_back({Change::Removed, olds[i]});
  }
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.kind < b.kind; });
  return changes;
}

const ClashSource* Find(const std::vector<ClashSource>& sources, const std::string& name) {
  const auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.name == name; });
  return it == sources.end() ? nullptr : &*it;
}

std::string ClashIdentity(const shortcut::view::Clash& clash) {
  return std::string(ClashKindName(clash.kind)) + ":" + std::to_string(clash.primary) + ":" + std::to_string(clash.secondary);
}

const char* ChangeName(Change::Kind kind) {
  switch (kind) {
    case Change::Added: return "added";
    case Change::Removed: return "removed";
    case Change::Rebound: return "rebound";
  }
  return "";
}

}  // namespace

void AddDiffCommand(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<DiffOptions>();
  auto* command = app.add_subcommand("diff", "items added, removed and rebound between two lists, and the new clashes");
  command->add_option("OLD", options->oldPath, "a saved `vindra list --json` output, or - for the current environment")->required();
  command->add_option("NEW", options->newPath, "a saved `vindra list --json` output, or - for the current environment")->required();
  command->add_flag("--json", options->json, "print JSON (see docs/cli.md)");
  command->add_flag("--exit-code", options->exitCode, "exit with 1 when there are differences");
  command->callback([&context, options] {
    const ClashAnalysis before(Snapshot(context, options->oldPath));
    const ClashAnalysis after(Snapshot(context, options->newPath));

    std::vector<ElementChanges> elements;
    for (const auto& source : after.Sources()) {
      auto changes = CompareItems(Find(before.Sources(), source.name), &source);
      if (!changes.empty()) elements.push_back({source.name, std::move(changes)});
    }
    for (const auto& source : before.Sources()) {
      if (Find(after.Sources(), source.name)) continue;
      auto changes = CompareItems(&source, nullptr);
      if (!changes.empty()) elements.push_back({source.name, std::move(changes)});
    }

    std::set<std::string> known;
    for (const auto& clash : before.Clashes()) known.insert(ClashIdentity(clash));
    std::vector<const shortcut::view::Clash*> newClashes;
    for (const auto& clash : after.Clashes()) {
      if (clash.kind != ClashKind::Ide && !known.contains(ClashIdentity(clash))) newClashes.push_back(&clash);
    }
    const bool differ = !elements.empty() || !newClashes.empty();

    if (options->json) {
      nlohmann::json elementsJson = nlohmann::json::array();
      for (const auto& element : elements) {
        nlohmann::json added = nlohmann::json::array(), removed = nlohmann::json::array(), rebound = nlohmann::json::array();
        for (const auto& change : element.changes) {
          nlohmann::json json = CombinationJson(change.item->Primary(), change.item->Secondary());
          json["details"] = change.item->Details();
          json["description"] = change.item->Description();
          if (change.kind == Change::Rebound) json["old"] = CombinationJson(change.oldPrimary, change.oldSecondary);
          (change.kind == Change::Added ? added : change.kind == Change::Removed ? removed : rebound).push_back(std::move(json));
        }
        elementsJson.push_back({{"name", element.element}, {"added", std::move(added)}, {"removed", std::move(removed)},
                                {"rebound", std::move(rebound)}});
      }
      nlohmann::json clashes = nlohmann::json::array();
      for (const auto* clash : newClashes) clashes.push_back(ClashJson(after, *clash));
      context.out << nlohmann::json{{"elements", std::move(elementsJson)}, {"newClashes", std::move(clashes)},
                                    {"differ", differ}}.dump(2)
                  << "\n";
    } else {
      TextLayout layout(context.out, TextWidth(context));
      for (const auto& element : elements) {
        layout.Heading(element.element);
        for (const auto& change : element.changes) {
          std::string keys = CombinationText(change.item->Primary(), change.item->Secondary());
          if (change.kind == Change::Rebound) keys = CombinationText(change.oldPrimary, change.oldSecondary) + " -> " + keys;
          std::string name = ChangeName(change.kind);
          name.resize(9, ' ');
          layout.Hanging(name + keys + "  " + change.item->Details(), 2, 11);
        }
        layout.Blank();
      }
      if (!newClashes.empty()) {
        layout.Heading("New clashes");
        layout.Blank();
        for (const auto* clash : newClashes) {
          WriteClashText(layout, after, *clash);
          layout.Blank();
        }
      }
      if (!differ) layout.Paragraph("No differences", 0);
    }
    if (options->exitCode && differ) context.exitCode = 1;
  });
}

}  // namespace quarn::app
