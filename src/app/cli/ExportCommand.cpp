// `vindra export --format FORMAT -o FILE`: the key allocation matrix, with a progress bar on a terminal.
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliContext.h"
#include "app/cli/JsonText.h"
#include "app/cli/TextLayout.h"
#include "app/cli/WrittenFile.h"
#include "exports/ExportFile.h"
#include "exports/MatrixExport.h"
#include "exports/ShortcutExport.h"
#include "factory/Repository.h"
#include "platform/Process.h"
#include "platform/keys/VirtualKeys.h"
#include "platform/text/Text.h"

namespace quarn::app {
namespace {

// The parser writes into these fields through references bound at registration, so the struct has
// to stay at one address until parsing ends. The callback's shared pointer sees to that.
struct ExportOptions {
  std::string format;
  std::string file;
  bool open = false;
  bool json = false;
};

// A one-line bar on stderr, redrawn in place; nothing at all when stderr is not a terminal.
shortcut::exports::TExportProgressCallback ProgressBar(std::ostream& err) {
  // Descriptor 2 only tells about the process's own stderr. The second test keeps the bar out of
  // any other stream passed as `err`, even when stderr is a terminal. The empty callback returned
  // here means no progress output.
  if (!platform::IsTerminal(2) || &err != &std::cerr) return {};
  return [&err](const shortcut::exports::TExportProgress& p) {
    // The end of the display wipes the bar. Its longest form is 57 columns ("exporting [" is 11,
    // the bar 40, "] " 2, "100%" 4), so 60 blanks cover it; a longer bar needs more blanks.
    if (!p.Visible) {
      err << "\r" << std::string(60, ' ') << "\r" << std::flush;
      return;
    }
    // At least 1, so that an empty range (Maximum equal to Minimum) does not divide by zero.
    const int span = std::max(1, p.Maximum - p.Minimum);
    // With a range of 0 to 200 and Position 50, done is 50 * 40 / 200 = 10: ten '#', thirty '.',
    // and 25%. Position has to stay within Minimum and Maximum, since both done and 40 - done
    // become unsigned lengths.
    const int done = (p.Position - p.Minimum) * 40 / span;
    err << "\rexporting [" << std::string(static_cast<std::size_t>(done), '#')
        << std::string(static_cast<std::size_t>(40 - done), '.') << "] " << (p.Position - p.Minimum) * 100 / span << "%"
        << std::flush;
  };
}

// The package's formats' names in registration order, in upper or lower case, joined by ", " and `last`
// before the last one: "CSV or HTML", "csv, html". Read from the registrations themselves, so that the help
// can name them before the package has started.
std::string FormatNames(bool upper, std::string_view last) {
  // A local repository filled just for this call; the shared one the command searches later is not
  // touched.
  shortcut::exports::TShortcutExportRepository formats;
  shortcut::exports::RegisterExportFormats(formats);
  std::vector<std::string> names;
  for (const auto& exportClass : formats.ExportsList()) {
    std::string name = exportClass.ExportName();
    // The cast to unsigned char is required: toupper and tolower are undefined for negative
    // values, which a plain char can hold.
    for (char& c : name)
      c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                  : std::tolower(static_cast<unsigned char>(c)));
    names.push_back(std::move(name));
  }
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // `last` goes only before the final name. Three names a, b, c with " or " give "a, b or c"; a
    // single name gets no separator at all.
    if (i > 0) joined += i + 1 == names.size() ? last : std::string_view(", ");
    joined += names[i];
  }
  return joined;
}

}  // namespace

// The callback settles the format and rejects contradictory options before anything is written,
// then runs the export and reports on it. Errors in the options are raised with 2, a failed export
// with 1.
void AddExportCommand(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<ExportOptions>();
  auto* command = app.add_subcommand("export", "write the key allocation matrix as " + FormatNames(true, " or "));
  command->add_option("--format", options->format, FormatNames(false, " or "))->required()->type_name("FORMAT");
  command->add_option("-o,--output", options->file, "the file to write (- for standard output)")
      ->required()
      ->type_name("FILE");
  command->add_flag("--open", options->open, "open the written file with the desktop's opener");
  command->add_flag("--json", options->json, "print a one-line JSON summary");
  command->callback([&context, options] {
    namespace ex = shortcut::exports;
    const auto factory = shortcut::factory::TRepositoryFactory::New(context.Environment());
    ex::IShortcutExportPtr format;
    std::string formatName;
    for (const auto& exportClass : ex::GetShortcutExportRepository()->ExportsList()) {
      // The comparison ignores ASCII case, so "csv" and "CSV" choose the same format, and the
      // first match in registration order wins. `formatName` keeps the registered spelling for the
      // summary, not what the user typed.
      if (platform::text::SameTextAscii(exportClass.ExportName(), options->format)) {
        format = exportClass.Create(factory);
        formatName = exportClass.ExportName();
        break;
      }
    }
    if (!format) {
      throw CliError("--format: '" + options->format + "' is not a format (" + FormatNames(false, ", ") + ")", 2);
    }
    // On standard output the matrix has to be the only content. There is then no file to open, and
    // a summary would be mixed into the data, so both combinations are refused here.
    const bool toStdout = IsStandardOutput(options->file);
    if (toStdout && options->open) throw CliError("--open: the matrix goes to standard output", 2);
    if (toStdout && options->json) throw CliError("--json: the matrix itself goes to standard output", 2);

    // This has to come before ExecuteTo, because the export itself opens the file when
    // OpenAfterwards is set.
    if (options->open) WaitForDesktopOpener(context);
    ex::TMatrixExportOptions run;
    run.OpenAfterwards = options->open;
    run.Progress = ProgressBar(context.err);
    const ex::TMatrixExportResult result = ex::TMatrixExport(factory).ExecuteTo(format.get(), options->file, run);
    if (result.Status != ex::TMatrixExportStatus::Written) {
      // The reason is read from a static of TExportFile, so it is fetched straight after the
      // failed run. It may be empty, and then the message ends at "cannot be created".
      const std::string& reason = ex::TExportFile::LastError();
      throw CliError(options->file + ": cannot be created" + (reason.empty() ? "" : ": " + reason), 1);
    }
    if (toStdout) return;  // the matrix is the output
    if (result.Opened) CheckOpened(context, options->file, result.OpenResult);
    if (options->json) {
      context.out << JsonText(nlohmann::json{{"file", options->file}, {"format", formatName}, {"rows", result.Keys}})
                  << "\n";
    } else {
      // The path is shown with its control characters made visible, as this line is meant for a
      // person; the JSON form above carries the path itself.
      context.out << "wrote " << VisibleControls(options->file) << " (" << formatName << ", " << result.Keys
                  << " keys x " << platform::keys::TModifterCheckingOrder.size() << " modifier combinations)\n";
    }
  });
}

}  // namespace quarn::app
