// `vindra keyboard -o FILE`: the keyboard map as a self-contained HTML page; `--text`: one layer of it drawn in
// the terminal.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <system_error>

#include "app/cli/ClashText.h"
#include "app/cli/CliContext.h"
#include "app/cli/JsonText.h"
#include "app/cli/KeyboardText.h"
#include "app/cli/TextLayout.h"
#include "app/cli/WrittenFile.h"
#include "exports/ExportFile.h"
#include "factory/Repository.h"
#include "platform/text/Text.h"
#include "view/KeyboardMapPage.h"

namespace quarn::app {
namespace {

namespace view = shortcut::view;

// Filled by the parser and read by the callback; an empty `file` or `layer` means that the option
// was not given.
struct KeyboardOptions {
  std::string file;
  std::string layout = "ansi";
  std::string layer;
  bool open = false, text = false, json = false;
};

// The terminal layer unless --layer names another: Ctrl, where most of an IDE's commands sit.
constexpr std::size_t kDefaultTextLayer = 2;

// On a terminal, unless NO_COLOR is set to anything (https://no-color.org).
bool UseColour(const CliContext& context) {
  // An empty NO_COLOR counts as unset. A terminalWidth of 0 turns colour off whatever the variable
  // says.
  const char* noColour = std::getenv("NO_COLOR");
  return context.terminalWidth > 0 && (noColour == nullptr || *noColour == '\0');
}

// Counts over all layers together, unlike the terminal drawing, which counts one layer. Each state
// in kKeyStates gets an entry, even when its count is 0.
nlohmann::json CountsJson(const view::KeyboardMap& map) {
  nlohmann::json counts = nlohmann::json::object();
  for (const view::KeyState state : view::kKeyStates) counts[std::string(view::KeyStateName(state))] = map.Count(state);
  return counts;
}

}  // namespace

// Registers the options and a callback that does the work once parsing has filled them in. The
// options sit in a shared pointer because the callback runs after this function has returned;
// `context` is captured by reference and must outlive the callback.
void AddKeyboardCommand(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<KeyboardOptions>();
  auto* command = app.add_subcommand("keyboard",
                                     "a keyboard map of every taken and free combination, as an HTML page "
                                     "or drawn in the terminal");
  command->add_option("-o,--output", options->file, "write the HTML page to FILE (- for standard output)")
      ->type_name("FILE");
  command->add_option("--layout", options->layout, "ansi or iso (default ansi)")->type_name("LAYOUT");
  command->add_flag("--open", options->open, "open the written page with the desktop's opener");
  command->add_flag("--text", options->text, "draw one layer in the terminal instead");
  command
      ->add_option("--layer", options->layer,
                   "with --text: the modifiers of the layer, e.g. Ctrl+Shift, or none (default Ctrl)")
      ->type_name("MODIFIERS");
  command->add_flag("--json", options->json, "with -o: print a one-line JSON summary");
  command->callback([&context, options] {
    context.readsKeyBindings = false;
    // Lower-casing first lets "ISO" and "Iso" through as well as "iso".
    const auto layout = view::KeyboardLayoutFromName(platform::text::AsciiLower(options->layout));
    if (!layout) throw CliError("--layout: unknown layout '" + options->layout + "' (use ansi or iso)", 2);
    std::size_t layer = kDefaultTextLayer;
    if (!options->layer.empty()) {
      const auto named = view::KeyboardLayerFromName(options->layer);
      // The name is checked before the need for --text, so a misspelt layer is reported as such
      // even when --text is missing too.
      if (!named) {
        throw CliError("--layer: unknown layer '" + options->layer +
                           "' (use none, or Ctrl, Alt and Shift joined by +, e.g. Ctrl+Shift)",
                       2);
      }
      if (!options->text) throw CliError("--layer: only with --text (the page shows every layer)", 2);
      layer = *named;
    }
    // Combinations of options that contradict each other are refused here with exit code 2, before
    // the analysis is built or a file is written.
    if (options->text) {
      if (!options->file.empty()) throw CliError("--text: the drawing goes to standard output; -o is for the page", 2);
      if (options->open) throw CliError("--open: only with -o (--text draws in the terminal)", 2);
      if (options->json) throw CliError("--json: only with -o (--text draws in the terminal)", 2);
    } else if (options->file.empty()) {
      throw CliError("give -o FILE for the HTML page, or --text for a drawing in the terminal", 2);
    }
    // Stays false with --text, whose drawing also goes to standard output but has had its own
    // checks above.
    const bool toStdout = !options->text && IsStandardOutput(options->file);
    if (toStdout && options->open) throw CliError("--open: the page goes to standard output", 2);
    // A summary line after the page would end up inside the HTML that the caller is capturing.
    if (toStdout && options->json) throw CliError("--json: the page itself goes to standard output", 2);

    // The context keeps the analysis and hands back a reference, which both the map and the page's
    // environment below are built from.
    const auto& analysis = context.Keep(std::make_shared<const view::ClashAnalysis>(CurrentClashSources(context)));
    const view::KeyboardMap map(analysis);
    if (options->text) {
      context.out << KeyboardText(map, *layout, layer, UseColour(context));
      return;
    }

    // Needed for the page alone, so the terminal drawing has returned before the repository is
    // made.
    const auto factory = shortcut::factory::TRepositoryFactory::New(context.Environment());
    // Held in a local because the call below gets only a raw pointer to it.
    const auto toolsApi = factory->ToolsApiRepository();
    // The page is complete in memory before the file is touched, so a failure while building it
    // leaves an existing file as it was.
    const std::string page = view::KeyboardMapPage(
        map, *layout, view::KeyboardMapEnvironmentOf(toolsApi.get(), analysis, view::TodaysDate()));
    // Writing can fail in two ways, a false result with an optional reason in LastError or a
    // std::system_error. Both become exit code 1, which sets them apart from the usage errors with
    // code 2.
    try {
      if (!view::WriteKeyboardMapPage(options->file, page)) {
        const std::string& reason = shortcut::exports::TExportFile::LastError();
        throw CliError(options->file + ": cannot be created" + (reason.empty() ? "" : ": " + reason), 1);
      }
    } catch (const std::system_error& e) {
      throw CliError(e.what(), 1);
    }
    if (toStdout) return;  // the page is the output
    if (options->open) OpenWrittenFile(context, options->file);
    if (options->json) {
      // JsonText rather than dump, because the file name may hold bytes that are not UTF-8, on
      // which dump would raise. Its default indent keeps the summary on one line.
      context.out << JsonText(nlohmann::json{{"file", options->file},
                                             {"layout", platform::text::AsciiLower(options->layout)},
                                             {"layers", view::kKeyboardLayerCount},
                                             {"keys", map.Layer(0).size()},
                                             {"counts", CountsJson(map)}})
                  << "\n";
      return;
    }
    // Joins the states as "COUNT LABEL" with commas, the separator being left out before the
    // first.
    std::string counts;
    for (const view::KeyState state : view::kKeyStates)
      counts += (counts.empty() ? "" : ", ") + std::to_string(map.Count(state)) + " " +
                std::string(view::KeyStateLabel(state));
    // Layer 0 supplies the number of keys, so the line reads as keys times modifier combinations,
    // followed by the counts over all of them.
    context.out << "wrote " << VisibleControls(options->file) << " (keyboard map, "
                << (*layout == view::KeyboardLayout::Iso ? "ISO" : "ANSI") << ", " << map.Layer(0).size() << " keys x "
                << view::kKeyboardLayerCount << " modifier combinations: " << counts << ")\n";
  });
}

}  // namespace quarn::app
