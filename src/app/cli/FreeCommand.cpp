// `vindra free`: combinations nobody holds yet, easiest first.
#include <nlohmann/json.hpp>

#include <charconv>

#include "app/cli/ClashText.h"
#include "app/cli/CliContext.h"
#include "app/cli/KeyText.h"
#include "factory/Repository.h"
#include "platform/keys/ShortCutText.h"
#include "platform/text/Text.h"
#include "view/FreeCombinations.h"

namespace quarn::app {
namespace {

using platform::TShortCut;

// An empty string means the option was not given, and the callback then leaves the matching
// FreeOptions field at its own default.
struct FreeCommandOptions {
  std::string modifiers, keys, after;
  int limit = 20;
  bool json = false;
};

// "Ctrl,Alt+Shift,none": each a modifier set of Ctrl, Alt and Shift joined by "+", or "none".
std::vector<TShortCut> ParseModifierList(const std::string& list) {
  // One element per comma-separated entry, in the order written and with duplicates kept.
  // "Ctrl,Alt+Shift,none" gives scCtrl, then scAlt | scShift, then 0.
  std::vector<TShortCut> sets;
  std::string_view rest = list;
  while (true) {
    const std::size_t comma = rest.find(',');
    // When no comma is left, find returns npos and substr takes the whole rest, so the last entry
    // goes through the same code as the others.
    const std::string_view entry = platform::text::Trim(rest.substr(0, comma));
    TShortCut bits = 0;
    // "none" counts only as a whole entry and leaves the bits at 0. In "Ctrl+none" it is read as a
    // modifier word and rejected as unknown.
    if (!platform::text::SameTextAscii(entry, "none")) {
      std::string_view words = entry;
      // This also catches a trailing comma: after "Ctrl," the prefix is removed, the loop runs
      // once more on an empty rest, and that entry ends here.
      if (words.empty()) throw CliError("--modifiers: an empty entry in '" + list + "'", 2);
      while (true) {
        const std::size_t plus = words.find('+');
        const std::string_view word = platform::text::Trim(words.substr(0, plus));
        // The bits are combined with OR, so the order of the words does not matter and a repeated
        // word changes nothing. An empty word, as in "Ctrl+", matches no name and ends in the
        // error below.
        if (platform::text::SameTextAscii(word, "Ctrl"))
          bits |= platform::keys::scCtrl;
        else if (platform::text::SameTextAscii(word, "Alt"))
          bits |= platform::keys::scAlt;
        else if (platform::text::SameTextAscii(word, "Shift"))
          bits |= platform::keys::scShift;
        else
          throw CliError(
              "--modifiers: unknown modifier '" + std::string(word) + "' (use Ctrl, Alt, Shift joined by +, or none)",
              2);
        if (plus == std::string_view::npos) break;
        words.remove_prefix(plus + 1);
      }
    }
    sets.push_back(bits);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return sets;
}

}  // namespace

// The callback turns the option texts into FreeOptions, gathers what is already taken (the clash
// analysis and the menu accelerators), and has FreeCombinations work out one list. The JSON and
// text forms both print that list, so they agree in content and order.
void AddFreeCommand(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<FreeCommandOptions>();
  auto* command =
      app.add_subcommand("free", "combinations no item, OS hot key or menu accelerator holds, easiest first");
  command
      ->add_option("--modifiers", options->modifiers,
                   "only these modifier sets, e.g. Ctrl,Ctrl+Shift (none: no modifier)")
      ->type_name("LIST");
  command->add_option("--keys", options->keys, "letters, digits, function, navigation or all (default: the first four)")
      ->type_name("GROUP");
  command
      ->add_option("--after", options->after, "free second keys of two-key commands that start with KEY, e.g. Ctrl+K")
      ->type_name("KEY");
  command->add_option("--limit", options->limit, "at most N combinations (default 20; 0: all)")
      ->type_name("N")
      ->check(CLI::Validator(
          [](std::string& text) {
            // from_chars has to consume the whole text: "12x" stops at the x and is refused. "-1"
            // parses but fails n >= 0, and a number too large for int comes back as an error. To
            // CLI11 an empty string means the value is accepted.
            int n = -1;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
            return error == std::errc() && end == text.data() + text.size() && n >= 0
                       ? std::string()
                       : "'" + text + "' is not a whole number of 0 or more";
          },
          "N"));
  command->add_flag("--json", options->json, "print JSON (see docs/cli.md)");
  command->callback([&context, options] {
    context.readsKeyBindings = false;
    // From here on, a non-zero `free.after` selects the two-key form: the results are then second
    // strokes, not whole combinations.
    shortcut::view::FreeOptions free;
    if (!options->modifiers.empty()) free.modifiers = ParseModifierList(options->modifiers);
    if (!options->keys.empty()) {
      // The name is lowered first, so "Letters" and "letters" are the same group. An unknown name
      // gives an empty result and is refused, not replaced by the default group.
      const auto keys = shortcut::view::KeyGroupFromName(platform::text::AsciiLower(options->keys));
      if (!keys)
        throw CliError(
            "--keys: unknown key group '" + options->keys + "' (use letters, digits, function, navigation or all)", 2);
      free.keys = *keys;
    }
    if (!options->after.empty()) {
      free.after = ParseKeyText(options->after, "--after");
      // A key that types a character cannot serve as the first stroke, so it is refused before any
      // sources are gathered.
      if (shortcut::view::TypesACharacter(free.after))
        throw CliError("--after: '" + options->after +
                           "' types a character; a two-key command starts with a combination such as Ctrl+K",
                       2);
    }
    // The cast cannot meet a negative number: the default is 20 and the validator refuses anything
    // below 0.
    free.limit = static_cast<std::size_t>(options->limit);

    // The context takes ownership of the analysis and hands back a reference. The text form below
    // still looks up owners and items through it, so the analysis has to outlive this statement.
    const auto& analysis =
        context.Keep(std::make_shared<const shortcut::view::ClashAnalysis>(CurrentClashSources(context)));
    std::vector<TShortCut> accelerators;
    // The repository, the menu and its item list may each be null. In that case `accelerators`
    // stays empty, and the search goes on without excluding menu keys.
    if (const auto toolsApi = shortcut::factory::TRepositoryFactory::New(context.Environment())->ToolsApiRepository()) {
      const auto menu = toolsApi->GetMainMenu();
      if (menu && menu->Items) accelerators = shortcut::view::TopLevelAccelerators(*menu->Items);
    }
    const auto combinations = shortcut::view::FreeCombinations(analysis, accelerators, free);

    if (options->json) {
      nlohmann::json list = nlohmann::json::array();
      for (const auto& combination : combinations) {
        // The argument order carries the meaning: first stroke, then second, with 0 for none.
        // After Ctrl+K a free key is passed as the second stroke; without --after it is the first.
        nlohmann::json json =
            free.after ? CombinationJson(free.after, combination.shortcut) : CombinationJson(combination.shortcut, 0);
        json["altGrTypes"] = combination.altGrTypes;
        list.push_back(std::move(json));
      }
      nlohmann::json result{{"free", std::move(list)}};
      // The `after` member exists only when --after was given, so its presence tells a reader that
      // the listed entries are two-key combinations.
      if (free.after) result["after"] = CombinationJson(free.after, 0);
      context.out << result.dump(2) << "\n";
      return;
    }

    TextLayout layout(context.out, TextWidth(context));
    // Finding nothing is an answer, not an error: the command prints a sentence and returns
    // normally. In the JSON form the same case is an empty `free` array.
    if (combinations.empty()) {
      layout.Paragraph(free.after
                           ? "No free second key after " + platform::keys::ShortCutToText(free.after) + " among these"
                           : std::string("No free combination among these"),
                       0);
      return;
    }
    if (free.after) {
      layout.Paragraph("Free second keys after " + platform::keys::ShortCutToText(free.after) + ", easiest first:", 0);
      // A one-key binding of the first stroke swallows it, so nothing after it can be typed.
      for (const auto& owner : analysis.ItemsHolding(free.after, 0))
        layout.Paragraph("Note: " + analysis.SourceOf(owner).name + " binds " +
                             platform::keys::ShortCutToText(free.after) + " alone (" +
                             analysis.ItemOf(owner).item->Details() + "), which takes the first stroke",
                         2);
    } else {
      layout.Paragraph("Free combinations, easiest first:", 0);
    }
    for (const auto& combination : combinations) {
      std::string line =
          free.after ? CombinationText(free.after, combination.shortcut) : CombinationText(combination.shortcut, 0);
      if (combination.altGrTypes)
        line.append(std::max<std::size_t>(1, 24 - line.size()), ' ')
            .append("types a character with AltGr on some layouts");
      layout.Paragraph(line, 2);
    }
  });
}

}  // namespace quarn::app
