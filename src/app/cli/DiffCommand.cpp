// `vindra diff OLD NEW`: what installing or updating an add-on changed, between two saved `vindra list --json`
// outputs or the current environment ("-").
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/cli/ClashText.h"
#include "app/cli/CliContext.h"
#include "app/cli/SavedList.h"
#include "app/cli/TextLayout.h"
#include "core/ShortCutItem.h"

namespace quarn::app {
namespace {

using platform::TShortCut;
using shortcut::view::ClashAnalysis;
using shortcut::view::ClashKind;
using shortcut::view::ClashSource;

struct DiffOptions {
  std::string oldPath, newPath;
  bool json = false, exitCode = false;
};

std::vector<ClashSource> Snapshot(CliContext& context, const std::string& path) {
  return path == "-" ? CurrentClashSources(context) : ReadSavedList(path);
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
  return std::string(ClashKindName(clash.kind)) + ":" + std::to_string(clash.primary) + ":" +
         std::to_string(clash.secondary);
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
  command->add_option("OLD", options->oldPath, "a saved `vindra list --json` output, or - for the current environment")
      ->required();
  command->add_option("NEW", options->newPath, "a saved `vindra list --json` output, or - for the current environment")
      ->required();
  command->add_flag("--json", options->json, "print JSON (see docs/cli.md)");
  command->add_flag("--exit-code", options->exitCode, "exit with 1 when there are differences");
  command->callback([&context, options] {
    context.readsKeyBindings = false;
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
        nlohmann::json added = nlohmann::json::array(), removed = nlohmann::json::array(),
                       rebound = nlohmann::json::array();
        for (const auto& change : element.changes) {
          nlohmann::json json = CombinationJson(change.item->Primary(), change.item->Secondary());
          json["details"] = change.item->Details();
          json["description"] = change.item->Description();
          if (change.kind == Change::Rebound) json["old"] = CombinationJson(change.oldPrimary, change.oldSecondary);
          (change.kind == Change::Added     ? added
           : change.kind == Change::Removed ? removed
                                            : rebound)
              .push_back(std::move(json));
        }
        elementsJson.push_back({{"name", element.element},
                                {"added", std::move(added)},
                                {"removed", std::move(removed)},
                                {"rebound", std::move(rebound)}});
      }
      nlohmann::json clashes = nlohmann::json::array();
      for (const auto* clash : newClashes) clashes.push_back(ClashJson(after, *clash));
      context.out << nlohmann::json{{"elements", std::move(elementsJson)},
                                    {"newClashes", std::move(clashes)},
                                    {"differ", differ}}
                         .dump(2)
                  << "\n";
    } else {
      TextLayout layout(context.out, TextWidth(context));
      for (const auto& element : elements) {
        layout.Heading(element.element);
        // The details line up within an element: the keys column is as wide as its widest keys, up to a limit
        // past which a long rebind pushes only its own details along.
        constexpr int kMaxKeysWidth = 32;
        std::vector<std::string> keysTexts;
        int keysWidth = 0;
        for (const auto& change : element.changes) {
          std::string keys = CombinationText(change.item->Primary(), change.item->Secondary());
          if (change.kind == Change::Rebound)
            keys = CombinationText(change.oldPrimary, change.oldSecondary) + " -> " + keys;
          const int width = DisplayWidth(keys);
          if (width <= kMaxKeysWidth) keysWidth = std::max(keysWidth, width);
          keysTexts.push_back(std::move(keys));
        }
        for (std::size_t i = 0; i < element.changes.size(); ++i) {
          const auto& change = element.changes[i];
          std::string line = ChangeName(change.kind);
          line.resize(9, ' ');
          line += keysTexts[i];
          line.append(static_cast<std::size_t>(std::max(0, keysWidth - DisplayWidth(keysTexts[i]))), ' ');
          layout.Hanging(line + "  " + change.item->Details(), 2, 2 + 9 + keysWidth + 2);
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
