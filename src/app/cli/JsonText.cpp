/*
 * Turns JSON values and raw byte strings into JSON text even when a string is not valid UTF-8, a
 * case in which nlohmann's dump() throws by default. JsonText first checks the whole value; if
 * every string passes, the library writes it. Otherwise Write walks the tree in the same layout
 * and sends each key and string through JsonStringLiteral. That function leaves well-formed
 * stretches to the library's own escaping and writes each remaining byte as an escape of its own.
 */
#include "app/cli/JsonText.h"

#include <cstdio>

#include "platform/text/Text.h"

namespace quarn::app {
namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0 when the byte there starts none.
std::size_t SequenceAt(std::string_view bytes, std::size_t i) {
  // The lead byte only proposes a length; IsValidUtf8 then judges the whole sequence. C3 A9 gives
  // 2, while A9 alone gives 0, and so does a C3 at the very end, where the bounds test stops
  // substr from returning a shortened piece.
  const auto b = static_cast<unsigned char>(bytes[i]);
  const std::size_t length = b < 0x80             ? 1
                             : (b & 0xE0) == 0xC0 ? 2
                             : (b & 0xF0) == 0xE0 ? 3
                             : (b & 0xF8) == 0xF0 ? 4
                                                  : 0;
  if (length == 0 || i + length > bytes.size()) return 0;
  return platform::text::IsValidUtf8(bytes.substr(i, length)) ? length : 0;
}

// Keys are checked as well as values, since a malformed key would make dump() throw just the same.
// Numbers, booleans and null hold no text and pass.
bool AllStringsValid(const nlohmann::json& value) {
  if (value.is_string()) return platform::text::IsValidUtf8(value.get_ref<const std::string&>());
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (!platform::text::IsValidUtf8(key) || !AllStringsValid(item)) return false;
    }
  } else if (value.is_array()) {
    for (const auto& item : value) {
      if (!AllStringsValid(item)) return false;
    }
  }
  return true;
}

// The layout nlohmann::json::dump gives: compact for a negative indent, else one member to a line.
void Write(std::string& out, const nlohmann::json& value, int indent, int level) {
  const bool pretty = indent >= 0;
  // Members are placed at level + 1 and the closing bracket at level. With an indent of 2, a
  // member of the outermost object gets two blanks and its brace none; in compact form this writes
  // nothing.
  auto newline = [&](int depth) {
    if (pretty) out += '\n' + std::string(static_cast<std::size_t>(indent * depth), ' ');
  };
  if (value.is_string()) {
    out += JsonStringLiteral(value.get_ref<const std::string&>());
  } else if (value.is_object() && !value.empty()) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      if (!first) out += ',';
      first = false;
      newline(level + 1);
      out += JsonStringLiteral(key);
      out += pretty ? ": " : ":";
      Write(out, item, indent, level + 1);
    }
    newline(level);
    out += '}';
  } else if (value.is_array() && !value.empty()) {
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += ',';
      first = false;
      newline(level + 1);
      Write(out, item, indent, level + 1);
    }
    newline(level);
    out += ']';
  } else {
    // Numbers, booleans, null and empty containers arrive here. They contain no strings, so dump()
    // cannot fail on them, and an empty container stays on one line as {} or [].
    out += value.dump();
  }
}

}  // namespace

std::string JsonStringLiteral(std::string_view bytes) {
  std::string out = "\"";
  std::size_t run = 0;  // start of the well-formed run not yet written
  auto flush = [&](std::size_t end) {
    if (end == run) return;
    const std::string literal = nlohmann::json(std::string(bytes.substr(run, end - run))).dump();
    // dump() returns the run with quotes around it. Starting at 1 and taking size - 2 drops both,
    // because the outer quotes are written once for the whole literal.
    out.append(literal, 1, literal.size() - 2);
  };
  for (std::size_t i = 0; i < bytes.size();) {
    if (const std::size_t length = SequenceAt(bytes, i); length > 0) {
      i += length;
      continue;
    }
    // The pending run has to be written before the escape, or the output would lose the order of
    // the bytes.
    flush(i);
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\udc%02x", static_cast<unsigned char>(bytes[i]));
    out += escape;
    run = ++i;
  }
  flush(bytes.size());
  return out + "\"";
}

std::string JsonText(const nlohmann::json& value, int indent) {
  if (AllStringsValid(value)) return value.dump(indent);
  std::string out;
  Write(out, value, indent, 0);
  return out;
}

}  // namespace quarn::app
