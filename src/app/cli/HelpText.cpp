#include "app/cli/HelpText.h"

#include <algorithm>
#include <sstream>

#include "app/cli/TextLayout.h"

namespace quarn::app {
namespace {

// The environment options, as the root's help lists them in their group.
std::string EnvironmentOptionsHelp(const CLI::App& root) {
  std::ostringstream out;
  out << "\nEnvironment options (before or after the command):\n";
  const CLI::App* group = root.get_option_group("Environment");
  if (group == nullptr) return {};
  for (const CLI::Option* option : group->get_options()) {
    if (option == group->get_help_ptr()) continue;
    std::string name = option->get_name(false, true);
    if (!option->get_type_name().empty()) name += " " + option->get_type_name();
    out << "  " << name << std::string(name.size() < 28 ? 28 - name.size() : 1, ' ') << option->get_description()
        << "\n";
  }
  return out.str();
}

// Where the description of a help line starts: after the first run of two blanks that follows its name.
std::size_t DescriptionColumn(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  const std::size_t gap = line.find("  ", start);
  if (gap == std::string_view::npos) return start;
  const std::size_t description = line.find_first_not_of(' ', gap);
  return description == std::string_view::npos ? start : description;
}

}  // namespace

std::string CommandHelp(const CLI::App& root, const CLI::App& command) {
  // The formatter, not help(): help() hands over to a selected command, and `help` itself is one.
  if (&command == &root) return root.get_formatter()->make_help(&root, root.get_name(), CLI::AppFormatMode::Normal);
  // The usage line names the whole chain of commands ("vindra reg query"), as the root's help would.
  std::string chain;
  for (const CLI::App* parent = command.get_parent(); parent != nullptr; parent = parent->get_parent())
    chain = chain.empty() ? parent->get_name() : parent->get_name() + " " + chain;
  std::string help = command.help(chain);
  while (help.size() >= 2 && help.ends_with("\n\n")) help.pop_back();
  return help + EnvironmentOptionsHelp(root);
}

std::string WrapHelp(std::string_view text, int width) {
  if (width <= 0) return std::string(text);
  const auto columns = static_cast<std::size_t>(width);
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view rest = text.substr(start, end - start);
    const std::size_t indent = std::min(DescriptionColumn(rest), columns / 2);
    std::size_t lead = 0;  // columns already written on this output line
    std::size_t from = indent;  // a first line is never broken inside its name column
    while (lead + static_cast<std::size_t>(DisplayWidth(rest)) > columns) {
      std::size_t cut = std::string_view::npos;
      for (std::size_t i = std::max<std::size_t>(from, 1); i < rest.size(); ++i) {
        if (rest[i] == ' ' && lead + static_cast<std::size_t>(DisplayWidth(rest.substr(0, i))) <= columns) cut = i;
      }
      if (cut == std::string_view::npos) break;  // one word longer than the line: left whole
      out.append(rest.substr(0, cut));
      out += '\n';
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      out.append(indent, ' ');
      lead = indent;
      from = 0;
    }
    out.append(rest);
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace quarn::app
