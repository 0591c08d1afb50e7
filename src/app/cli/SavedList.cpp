/*
 * Turns the JSON text of a saved list back into ClashSource values. ReadSavedList loads the file
 * under a size limit and hands the text to ParseSavedList, which parses it under a depth limit and
 * lets ListSources walk elements and items. The field helpers check presence and type before they
 * convert, so a wrong shape ends in NotAList with a reason.
 */
#include "app/cli/SavedList.h"

#include <nlohmann/json.hpp>

#include "app/cli/CliContext.h"
#include "core/ShortCutItem.h"
#include "platform/files/PathText.h"
#include "platform/files/RegularFile.h"
#include "platform/json/BoundedJson.h"

namespace quarn::app {
namespace {

using platform::TShortCut;
using shortcut::view::ClashSource;

// Far above any real list; a bigger file is not one.
constexpr std::uint64_t kMaxListFileSize = std::uint64_t{256} << 20;
// A list is three levels deep (the document, its elements, an element's items) below the items themselves.
constexpr int kMaxListDepth = 16;

// A text from the file as JSON spells it, so that no byte of it can break the message's line.
std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Being [[noreturn]], it lets callers use an iterator right after a failed check was ruled out,
// and lets ParseSavedList end its handlers without a return.
[[noreturn]] void NotAList(const std::string& path, const std::string& why) {
  throw CliError(path + ": not a `vindra list --json` output (" + why + ")", 1);
}

TShortCut ShortcutField(const nlohmann::json& item, const char* name, const std::string& path) {
  const auto it = item.find(name);
  // Negative numbers and fractions are not held as unsigned, so they are refused too. The range
  // test keeps the cast below from cutting bits off: 65535 passes, 65536 does not.
  if (it == item.end() || !it->is_number_unsigned() || it->get<std::uint64_t>() > 0xFFFF)
    NotAList(path, std::string("an item without a shortcut number \"") + name + "\"");
  return static_cast<TShortCut>(it->get<std::uint64_t>());
}

// `required` matters only for a missing field, which otherwise reads as empty; one that is present
// but not a string, null included, is refused either way.
std::string TextField(const nlohmann::json& object, const char* name, const std::string& path, bool required) {
  const auto it = object.find(name);
  if (it == object.end()) {
    if (required) NotAList(path, std::string("no text \"") + name + "\"");
    return {};
  }
  if (!it->is_string()) NotAList(path, std::string("\"") + name + "\" is not a text");
  return it->get<std::string>();
}

std::vector<ClashSource> ListSources(const nlohmann::json& document, const std::string& path) {
  const auto elements = document.is_object() ? document.find("elements") : document.end();
  // The order counts: `elements` is dereferenced only once it is known to point at a member.
  if (!document.is_object() || elements == document.end() || !elements->is_array()) {
    NotAList(path, "no \"elements\" list");
  }

  std::vector<ClashSource> sources;
  for (const auto& element : *elements) {
    if (!element.is_object()) NotAList(path, "an element that is not an object");
    ClashSource source;
    source.name = TextField(element, "name", path, true);
    // Derived from the name; a role in the file would not be read.
    source.role = shortcut::view::SourceRoleOfName(source.name);
    const auto items = element.find("items");
    if (items == element.end() || !items->is_array()) {
      NotAList(path, "element " + Quoted(source.name) + " has no \"items\" list");
    }
    for (const auto& item : *items) {
      if (!item.is_object()) NotAList(path, "an item that is not an object");
      // C++ leaves the order of these four reads open, so with several bad fields the message may
      // name any one of them.
      source.items.push_back({shortcut::core::NewShortCut(
                                  TextField(item, "details", path, true), ShortcutField(item, "primary", path),
                                  ShortcutField(item, "secondary", path), TextField(item, "description", path, false)),
                              true});
    }
    sources.push_back(std::move(source));
  }
  return sources;
}

}  // namespace

std::vector<ClashSource> ParseSavedList(std::string_view text, const std::string& name) {
  using ParseError = platform::json::JsonParseError;
  try {
    const platform::json::BoundedJson parsed(text, kMaxListDepth);
    // The sources hold copies of the texts, so they outlive `parsed`.
    return platform::NamingFileOnOutOfMemory(name, [&] { return ListSources(parsed.Root(), name); });
  } catch (const ParseError& e) {
    // Running out of memory says nothing about the content, so it is not reported as a wrong
    // format.
    if (e.Why() == ParseError::Reason::OutOfMemory) throw CliError(name + ": " + e.what(), 1);
    if (e.Why() == ParseError::Reason::TooDeep) NotAList(name, e.what());
    NotAList(name, std::string("not JSON: ") + e.what());
  } catch (const platform::FileOutOfMemoryError& e) {
    throw CliError(e.what(), 1);
  }
}

std::vector<ClashSource> ReadSavedList(const std::string& path) {
  std::string text;
  try {
    text = platform::ReadRegularFile(platform::PathFromUtf8(path), kMaxListFileSize);
  } catch (const platform::FileReadError& e) {
    if (e.Why() == platform::FileReadError::Reason::Missing) throw CliError(path + ": no such file", 1);
    throw CliError(e.what(), 1);
  }
  return ParseSavedList(text, path);
}

}  // namespace quarn::app
